/*
 * Builds a window of receiver settings and turns button presses into commands. A setting's handler
 * reads its controls, has the current protocol's driver frame the values and passes the sequence
 * to SendSetting, which does nothing unless the recorder is in Record mode. Restart takes a path
 * of its own through the recorder, and the typed NMEA line goes through the PortWriter adapter
 * with no mode check here. Sentences sent are echoed in the same edit that holds typed text, so
 * sending a setting can replace what the user typed.
 */
#include "control_form.h"

#include "command_framing.h"
#include "toolkit_font.h"

#include <QPainter>

namespace {
QLabel *MakeLabel(QWidget *parent, const QString &text, const QRect &box)
{
    auto *label = new QLabel(text, parent);
    label->setFont(ToolkitFont());
    label->setGeometry(box);
    return label;
}

template <class Box>
Box *MakeBox(QWidget *parent, const QString &text, const QRect &box, bool checked)
{
    auto *control = new Box(text, parent);
    control->setFont(ToolkitFont());
    control->setGeometry(box);
    control->setChecked(checked);
    return control;
}

QLineEdit *MakeEdit(QWidget *parent, const QString &text, const QRect &box, bool readOnly)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setFont(ToolkitFont());
    edit->setGeometry(box);
    edit->setReadOnly(readOnly);
    return edit;
}

// The send buttons' picture: an arrow pointing right.
FlatSpeedButton *MakeSendButton(QWidget *parent, const QRect &box)
{
    auto *button = new FlatSpeedButton("Send", parent);
    button->setGeometry(box);
    // The shaft takes the columns left + 2 to left + 7 and the head starts at left + 8, so the two
    // meet without a gap.
    button->SetGlyph([](QPainter &p, const QRect &r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 128));
        p.drawRect(r.left() + 2, r.center().y() - 2, 6, 5);
        const QPoint head[3] = {{r.left() + 8, r.top() + 3}, {r.left() + 8, r.bottom() - 3}, {r.right() - 2, r.center().y()}};
        p.drawPolygon(head, 3);
    });
    return button;
}

} // namespace

TControlForm::TControlForm(Recorder &recorder) : ToolForm(QSize(415, 323)), recorder_(recorder)
{
    MakeTitleStrip("CONTROL", QRect(4, 2, 407, 17));

    MakeLabel(this, "Device Restart:", QRect(12, 32, 100, 16));
    // Radio buttons with one parent exclude each other, so checking Warm unchecks Cold.
    ColdRadioButton = MakeBox<QRadioButton>(this, "Cold", QRect(130, 32, 60, 16), true);
    WarmRadioButton = MakeBox<QRadioButton>(this, "Warm", QRect(200, 32, 60, 16), false);
    RestartSpeedButton = MakeSendButton(this, QRect(380, 29, 23, 22));

    MakeLabel(this, "Sat System:", QRect(12, 72, 100, 16));
    GPSCheckBox = MakeBox<QCheckBox>(this, "GPS", QRect(130, 72, 55, 16), true);
    GLNCheckBox = MakeBox<QCheckBox>(this, "GLN", QRect(190, 72, 55, 16), true);
    SBASCheckBox = MakeBox<QCheckBox>(this, "SBAS", QRect(250, 72, 55, 16), true);
    GLLCheckBox = MakeBox<QCheckBox>(this, "GLL", QRect(310, 72, 55, 16), false);
    SatSystemSpeedButton = MakeSendButton(this, QRect(380, 69, 23, 22));

    MakeLabel(this, "Elevation Mask:", QRect(12, 112, 100, 16));
    // Read-only, so that the user changes it only through the arrows and it agrees with the
    // position that is sent; the 5 here and in SetPosition must match.
    ElevationEdit = MakeEdit(this, "5", QRect(130, 110, 44, 20), true);
    ElevationUpDown = new UpDownControl(0, 90, this);
    ElevationUpDown->setGeometry(174, 110, 16, 20);
    ElevationUpDown->SetPosition(5);
    ElevationSpeedButton = MakeSendButton(this, QRect(196, 109, 23, 22));
    MakeLabel(this, "Max RMS:", QRect(236, 112, 60, 16));
    MaxRMSEdit = MakeEdit(this, "200", QRect(300, 110, 50, 20), true);
    MaxRMSUpDown = new UpDownControl(0, 1000, this);
    MaxRMSUpDown->setGeometry(350, 110, 16, 20);
    MaxRMSUpDown->SetPosition(200);
    MaxRMSSpeedButton = MakeSendButton(this, QRect(380, 109, 23, 22));
    MakeLabel(this, "Dynamic Filter:", QRect(12, 152, 100, 16));
    FilterMaskEdit = MakeEdit(this, "", QRect(130, 150, 44, 20), false);
    // The mask allows one digit on each side of the point; the text is set after it, so that it
    // falls into the mask's places.
    FilterMaskEdit->setInputMask("0.0;_");
    FilterMaskEdit->setText("1.0");
    FilterSpeedButton = MakeSendButton(this, QRect(196, 149, 23, 22));
    // One press moves the elevation by 1 and the RMS limit by 10: from 200, Up asks for 210.
    connect(ElevationUpDown, &UpDownControl::Clicked, this,
            [this](UpDownButton b) { Step(ElevationUpDown, ElevationEdit, 1, b); });
    connect(MaxRMSUpDown, &UpDownControl::Clicked, this,
            [this](UpDownButton b) { Step(MaxRMSUpDown, MaxRMSEdit, 10, b); });

    MakeLabel(this, "PVT Rate:", QRect(12, 192, 100, 16));
    PVTRateComboBox = new QComboBox(this);
    PVTRateComboBox->setFont(ToolkitFont());
    PVTRateComboBox->addItems({"1", "2", "5", "10", "20", "25", "50", "100"});
    PVTRateComboBox->setGeometry(130, 190, 50, 20);
    MakeLabel(this, "Hz", QRect(184, 192, 20, 16));
    PVTRateSpeedButton = MakeSendButton(this, QRect(208, 189, 23, 22));
    MakeLabel(this, "PVT Set:", QRect(12, 232, 100, 16));
    _2DCheckBox = MakeBox<QCheckBox>(this, "2D", QRect(130, 232, 50, 16), true);
    RAIMCheckBox = MakeBox<QCheckBox>(this, "RAIM", QRect(190, 232, 60, 16), true);
    PVTSetSpeedButton = MakeSendButton(this, QRect(380, 229, 23, 22));

    MakeLabel(this, "NMEA Send:  $", QRect(12, 294, 80, 16));
    NMEAEdit = MakeEdit(this, "", QRect(92, 292, 282, 20), false);
    NMEASendButton = MakeSendButton(this, QRect(380, 291, 23, 22));

    // Filled after all the buttons exist, since the table copies their pointers.
    const std::pair<FlatSpeedButton *, void (TControlForm::*)(QObject *)> handlers[] = {
        {RestartSpeedButton, &TControlForm::RestartSpeedButtonClick},
        {SatSystemSpeedButton, &TControlForm::SatSystemSpeedButtonClick},
        {ElevationSpeedButton, &TControlForm::ElevationSpeedButtonClick},
        {MaxRMSSpeedButton, &TControlForm::MaxRMSSpeedButtonClick},
        {FilterSpeedButton, &TControlForm::FilterSpeedButtonClick},
        {PVTRateSpeedButton, &TControlForm::PVTRateSpeedButtonClick},
        {PVTSetSpeedButton, &TControlForm::PVTSetSpeedButtonClick},
        {NMEASendButton, &TControlForm::NMEASendButtonClick},
    };
    for (const auto &entry : handlers) {
        FlatSpeedButton *button = entry.first;
        void (TControlForm::*handler)(QObject *) = entry.second;
        connect(button, &QToolButton::clicked, this, [this, button, handler] { (this->*handler)(button); });
    }
}

void TControlForm::Step(UpDownControl *upDown, QLineEdit *edit, int step, UpDownButton button)
{
    upDown->SetPosition(upDown->Position() + (button == UpDownButton::Up ? step : -step));
    // Read back from the control, so that the edit shows the position it holds, whatever was asked
    // for.
    edit->setText(QString::number(upDown->Position()));
}

// Looked up at each use, so a press follows the protocol the recorder has at that moment.
const ReceiverDriver &TControlForm::Driver() const { return DriverOf(recorder_.ProtocolKind()); }

// The NMEA edit shows the text of the sentences sent.
void TControlForm::ShowSentText(const CommandSequence &sequence)
{
    for (const FramedCommand &command : sequence) {
        // Wraps the command's bytes without copying them; fromLatin1 below gives the edit a text
        // of its own.
        const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(command.bytes), command.length);
        // Binary commands are passed over. For "$ABC*12" the star is at 4, so 3 characters from 1
        // give "ABC"; of several sentences the last one stays in the edit.
        if (bytes.startsWith('$'))
            NMEAEdit->setText(QString::fromLatin1(bytes.mid(1, bytes.indexOf('*') - 1)));
    }
}

void TControlForm::SendSetting(const CommandSequence &sequence)
{
    // Tested before the echo, so that the edit does not show a command that was held back.
    if (recorder_.Mode() != RecorderMode::Record)
        return;
    ShowSentText(sequence);
    for (const FramedCommand &command : sequence)
        recorder_.SendUserCommand(command.bytes, command.length);
}

// The recorder sends the restart, so that the time to the first fix counts
// from the moment it was written.
void TControlForm::RestartSpeedButtonClick(QObject *)
{
    const RestartKind kind = WarmRadioButton->isChecked() ? RestartKind::Warm : RestartKind::Cold;
    if (recorder_.Mode() != RecorderMode::Record)
        return;
    // This sequence is only for display: SendRestart gets the kind, not these bytes.
    ShowSentText(Driver().restart(kind));
    recorder_.SendRestart(kind);
}

void TControlForm::SatSystemSpeedButtonClick(QObject *)
{
    // All four choices go into one setting, so an unchecked system is passed as false, not left
    // out.
    SendSetting(Driver().systemsSetting({.gps = GPSCheckBox->isChecked(),
                                         .glonass = GLNCheckBox->isChecked(),
                                         .sbas = SBASCheckBox->isChecked(),
                                         .galileo = GLLCheckBox->isChecked()}));
}

void TControlForm::ElevationSpeedButtonClick(QObject *)
{
    // The position is sent, not the edit's text; the control is made with 0 and 90, which both fit
    // a uint8_t.
    SendSetting(Driver().elevationMask(uint8_t(ElevationUpDown->Position())));
}

void TControlForm::MaxRMSSpeedButtonClick(QObject *)
{
    SendSetting(Driver().maxRms(uint16_t(MaxRMSUpDown->Position())));
}

void TControlForm::FilterSpeedButtonClick(QObject *)
{
    bool ok = false;
    const float factor = FilterMaskEdit->text().toFloat(&ok);
    // With both digits deleted only "." is left, which is no number, so 0 goes to the driver.
    SendSetting(Driver().dynamicFilter(ok ? factor : 0));
}

void TControlForm::PVTRateSpeedButtonClick(QObject *)
{
    // Uses the item's text, not its index: the fourth entry gives 10. The largest, 100, fits the
    // uint8_t; a rate above 255 would not.
    SendSetting(Driver().solutionRate(uint8_t(PVTRateComboBox->currentText().toInt())));
}

void TControlForm::PVTSetSpeedButtonClick(QObject *)
{
    SendSetting(Driver().solutionSetting({.allow2D = _2DCheckBox->isChecked(), .raim = RAIMCheckBox->isChecked()}));
}

// Goes out in every mode: the user may talk to the receiver whenever a port is open.
void TControlForm::NMEASendButtonClick(QObject *)
{
    QByteArray text = NMEAEdit->text().toLatin1();
    if (!text.startsWith('$'))
        text.prepend('$');
    // A sentence typed with its checksum goes out as typed when the checksum
    // is right; the checksum is never added twice.
    if (const qsizetype star = text.indexOf('*'); star >= 0) {
        const uint8_t sum = NmeaChecksum(text.constData() + 1, text.constData() + star);
        // Padded to two digits, so that a sum of 5 reads "05".
        const QByteArray expected = QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
        // Exactly two digits must follow the first star. "$A*41" passes: the star is at 2, the
        // size is 5 and the XOR over "A" alone is 0x41. Lower case digits are accepted too.
        if (text.size() != star + 3 || text.mid(star + 1).toUpper() != expected) {
            emit StatusSaid("Wrong NMEA checksum: *" + QString::fromLatin1(expected) + " expected");
            return;
        }
        text.truncate(star);
    }
    // Measured after a checksum is cut off and with the "$" counted, as the message says.
    if (size_t(text.size()) > NmeaCommandMaxText) {
        emit StatusSaid(
            QString("NMEA text too long: at most %1 characters with the $").arg(NmeaCommandMaxText));
        return;
    }
    // Shown without "$" and checksum, so that it can be edited and sent again without a stale
    // checksum.
    NMEAEdit->setText(QString::fromLatin1(text.mid(1)));
    SendNmeaCommand(Port(), text.constData());
}
