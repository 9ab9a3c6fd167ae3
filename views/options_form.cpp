/*
 * Edits the number of plot points and the NMEA server's switch and address, with nothing applied
 * before OK. FormShow copies the current values into the widgets when the program shows the
 * window; OK checks the address first, then passes the values on and hides, while Cancel only
 * hides. The session and the serving object are held by reference and must outlive the form.
 */
#include "options_form.h"

#include "nmea_fields.h"
#include "toolkit_font.h"

#include <QPainter>
#include <QShowEvent>

TOptionsForm::TOptionsForm(AccuracySession &session, NmeaServing &serving)
    : ToolForm(QSize(132, 113)), session_(session), serving_(serving)
{
    StaticText1 = MakeTitleStrip("OPTIONS", QRect(2, 2, 128, 17));
    Label1 = new QLabel("Points:", this);
    Label1->setFont(ToolkitFont());
    Label1->setGeometry(8, 28, 40, 13);
    PointsEdit = new MaskedEdit("999999", "000000", this);
    PointsEdit->setFont(ToolkitFont(true));
    PointsEdit->setAlignment(Qt::AlignRight);
    PointsEdit->setGeometry(52, 25, 70, 18);
    PointsEdit->setAccessibleName("Points");
    PointsEdit->setToolTip("How many positions the plot keeps, from the next play, record or clear");
    // Copied from the tool tip, which must be set first.
    PointsEdit->setAccessibleDescription(PointsEdit->toolTip());

    ServeCheckBox = new QCheckBox("Serve NMEA on:", this);
    ServeCheckBox->setFont(ToolkitFont());
    ServeCheckBox->setGeometry(8, 48, 116, 17);
    ServeCheckBox->setAccessibleName("Serve NMEA");
    ServeCheckBox->setToolTip("While recording or playing, send the NMEA sentences to every program that "
                              "connects (a map, gpsd)");
    ServeCheckBox->setAccessibleDescription(ServeCheckBox->toolTip());
    ServeAddressEdit = new QLineEdit(this);
    ServeAddressEdit->setFont(ToolkitFont(true));
    ServeAddressEdit->setGeometry(8, 66, 116, 18);
    ServeAddressEdit->setAccessibleName("NMEA server address");
    ServeAddressEdit->setToolTip("[ADDRESS:]PORT to listen on; the address is 127.0.0.1 when only a port is given");
    ServeAddressEdit->setAccessibleDescription(ServeAddressEdit->toolTip());
    ServeAddressEdit->setPlaceholderText(NmeaServing::DefaultAddress);

    onButton = new FlatSpeedButton("OK", this);
    onButton->move(38, 88);
    onButton->SetGlyph([](QPainter &p, const QRect &) {
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawLine(2, 8, 6, 12);
        p.drawLine(6, 12, 13, 3);
    });
    offButton = new FlatSpeedButton("Cancel", this);
    offButton->move(70, 88);
    offButton->SetGlyph([](QPainter &p, const QRect &) {
        p.setPen(QPen(QColor(255, 0, 0), 2));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
    });
    connect(onButton, &QToolButton::clicked, this, [this] { onButtonClick(onButton); });
    connect(offButton, &QToolButton::clicked, this, [this] { offButtonClick(offButton); });
}

void TOptionsForm::showEvent(QShowEvent *event)
{
    ToolForm::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored;
    // loading the values then would wipe out what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void TOptionsForm::FormShow()
{
    // Zeros fill the mask's six places: 500 becomes "000500".
    PointsEdit->setText(QString::asprintf("%06d", session_.Settings().maxPoints));
    ServeCheckBox->setChecked(serving_.Enabled());
    ServeAddressEdit->setText(serving_.Address());
}

void TOptionsForm::onButtonClick(QObject *)
{
    // A digit taken out leaves a blank in its place: the digits left are the number.
    const QByteArray text = PointsEdit->Text().remove(QLatin1Char(' ')).toLatin1();
    // An empty or blank address means the default, the same one the placeholder shows.
    const QString address =
        ServeAddressEdit->text().trimmed().isEmpty() ? NmeaServing::DefaultAddress : ServeAddressEdit->text().trimmed();
    // Checked before any value is applied, and also when serving is unchecked, so a bad address
    // leaves the settings as they were and the window open.
    if (!NmeaServing::Valid(address)) {
        ServeAddressEdit->setFocus();
        ServeAddressEdit->selectAll();
        return;
    }
    // The view borrows the buffer of text, which lives until this method ends. "0005 0" has become
    // "00050" by now, so the number is 50.
    session_.SetMaxPoints(LeadingInteger(std::string_view(text.constData(), size_t(text.size()))));
    serving_.Apply(ServeCheckBox->isChecked(), address);
    hide();
}

// Typed values need no undoing, since the next FormShow overwrites them.
void TOptionsForm::offButtonClick(QObject *) { hide(); }
