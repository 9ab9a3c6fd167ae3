/*
 * Gathers a caster address and a password and reports presses through signals, while its Show
 * methods put the caller's texts and state on the window. Pressing Connect changes nothing here by
 * itself: the buttons switch only when ShowWanted is called. No state is kept beside the widgets,
 * so what is typed stays in the edits.
 */
#include "corrections_form.h"

#include "toolkit_font.h"

namespace {

QLabel *MakeLabel(QWidget *parent, const QString &text, const QRect &box)
{
    auto *label = new QLabel(text, parent);
    // A label otherwise guesses whether its text is rich text; this way a state text with tags in
    // it is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ToolkitFont());
    label->setGeometry(box);
    return label;
}

QLineEdit *MakeEdit(QWidget *parent, const char *name, const QString &hint, const QRect &box)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFont(ToolkitFont());
    edit->setToolTip(hint);
    edit->setGeometry(box);
    return edit;
}

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &text, const QRect &box)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(ToolkitFont());
    button->setGeometry(box);
    return button;
}

} // namespace

TCorrectionsForm::TCorrectionsForm() : ToolForm(QSize(300, 98))
{
    MakeTitleStrip("CORRECTIONS", QRect(2, 2, 296, 17));
    MakeLabel(this, "Caster:", QRect(4, 25, 52, 14));
    AddressEdit = MakeEdit(this, "AddressEdit",
                           "The caster's mountpoint: ntrip://[USER@]HOST[:PORT]/MOUNT (port 2101 unless given)",
                           QRect(58, 23, 238, 18));
    AddressEdit->setPlaceholderText("ntrip://user@caster:2101/MOUNT");
    MakeLabel(this, "Password:", QRect(4, 46, 52, 14));
    PasswordEdit = MakeEdit(this, "PasswordEdit",
                            "The caster's password: kept in the desktop's secret store, never in the settings file",
                            QRect(58, 44, 106, 18));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    ConnectButton = MakeButton(this, "ConnectButton", "Connect", QRect(168, 43, 62, 20));
    ConnectButton->setToolTip("Connect to the caster: its corrections go to the receiver while recording from a port");
    DisconnectButton = MakeButton(this, "DisconnectButton", "Disconnect", QRect(234, 43, 62, 20));
    DisconnectButton->setToolTip("End the connection to the caster");
    StateLabel = MakeLabel(this, "NTRIP: not connected", QRect(4, 67, 292, 14));
    StateLabel->setObjectName("StateLabel");
    CountsLabel = MakeLabel(this, "", QRect(4, 81, 292, 14));
    CountsLabel->setObjectName("CountsLabel");
    connect(ConnectButton, &QPushButton::clicked, this, [this] { ConnectButtonClick(ConnectButton); });
    connect(DisconnectButton, &QPushButton::clicked, this, [this] { DisconnectButtonClick(DisconnectButton); });
    // Return in either field asks for the connection as the button does, without looking at
    // whether Connect is enabled.
    connect(AddressEdit, &QLineEdit::returnPressed, this, [this] { ConnectButtonClick(AddressEdit); });
    connect(PasswordEdit, &QLineEdit::returnPressed, this, [this] { ConnectButtonClick(PasswordEdit); });
    // Needs the buttons and the address edit to exist; sets the start state, Connect on and
    // Disconnect off.
    ShowWanted(false);
}

void TCorrectionsForm::ConnectButtonClick(QObject *)
{
    // Blanks around a pasted address are dropped; those in a password may belong to it and are
    // kept.
    emit ConnectRequested(AddressEdit->text().trimmed(), PasswordEdit->text());
}

void TCorrectionsForm::DisconnectButtonClick(QObject *) { emit DisconnectRequested(); }

void TCorrectionsForm::ShowState(const QString &text) { StateLabel->setText(text); }

void TCorrectionsForm::ShowCounts(const QString &text) { CountsLabel->setText(text); }

void TCorrectionsForm::ShowWanted(bool wanted)
{
    ConnectButton->setEnabled(!wanted);
    DisconnectButton->setEnabled(wanted);
    // The password stays editable, so it can be typed anew when AskPassword puts it forward while
    // a connection is wanted.
    AddressEdit->setReadOnly(wanted);
}

void TCorrectionsForm::AskPassword(const QString &why)
{
    // Takes the place of the former state text; a password already typed is left as it is.
    ShowState(why);
    PasswordEdit->setFocus();
}
