#include "position_form.h"

#include "coord_time_text.h"
#include "decoders.h"
#include "recorder.h"
#include "nmea_fields.h"
#include "satellites_form.h"
#include "statistic_form.h"
#include "tone_output.h"
#include "fitted_label.h"
#include "toolkit_font.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

const QColor Black(0, 0, 0), Red(255, 0, 0);

// The toolkit font in its condensed face: the toolkit's sans serif is wider
// than the design's, and at full width the values that grow to the left
// would run into their captions ("Status:3D diff"). Condensed, the start
// texts keep within their designed widths.
QFont LabelFont(bool bold)
{
    QFont font = ToolkitFont(bold);
    font.setStretch(QFont::SemiCondensed);
    return font;
}
constexpr double Pi = 3.14159265358979323846;

// The limits of the limited values: 64-bit constants, except the 32-bit 999
// of the GSA dilutions.
constexpr double Limit99 = 99.9;
constexpr double Limit999 = 999.9;
constexpr float LimitGsa = 999.0f;

QString Latin1(const char *text) { return QString::fromLatin1(text); }

FittedLabel *MakeLabel(QWidget *parent, const char *text, int x, int y, int width, bool bold,
                       Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *label = new FittedLabel(parent, LabelFont(bold), alignment);
    label->setGeometry(x, y, width, FittedLabel::Height);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Black);
    label->setPalette(palette);
    label->SetText(Latin1(text));
    return label;
}

void SetColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// "%.1f" up to the limit, else (and for a value that is no number) "****".
QString Limited(double value, double limit)
{
    if (!(value <= limit))
        return QStringLiteral("****");
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return Latin1(text);
}

QString HeightText(double metres)
{
    char text[64];
    std::snprintf(text, sizeof text, "%+08.2lf", metres);
    return Latin1(text);
}

QString SpeedText(double kilometresPerHour)
{
    char text[64];
    std::snprintf(text, sizeof text, "%05.1f km/h", kilometresPerHour);
    return Latin1(text);
}

QString CourseText(float degrees)
{
    char text[64];
    std::snprintf(text, sizeof text, "%05.1f \xB0", double(degrees));
    return Latin1(text);
}

QString IntText(int value) { return QString::number(value); }

// Three pairs of characters with a separator between them ("hh:mm:ss").
QString Pairs(std::string_view field, char separator)
{
    std::string text;
    text.append(Part(field, 1, 2));
    text.push_back(separator);
    text.append(Part(field, 3, 2));
    text.push_back(separator);
    text.append(Part(field, 5, 2));
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

TPositionForm::TPositionForm(Windows &windows, const Decoders &decoders, const Recorder &recorder)
    : ToolForm(QSize(421, 60)), windows_(windows), recorder_(recorder), decoders_(decoders)
{
    StaticText1 = MakeTitleStrip("POSITION", QRect(2, 2, 416, 17));

    struct Caption {
        const char *text;
        int x, y;
    };
    const Caption captions[] = {
        {"B:", 4, 20},        {"L:", 4, 32},        {"H:", 4, 44},       {"rms2D:", 108, 20}, {"HDOP:", 108, 32},
        {"VDOP:", 108, 44},   {"Speed:", 184, 20},  {"Course:", 184, 32}, {"GPS:", 292, 20},   {"GLN:", 292, 32},
        {"GLL:", 292, 44},    {"UTC:", 340, 20},    {"Date:", 340, 32},   {"Status:", 340, 44},
    };
    for (const Caption &c : captions)
        MakeLabel(this, c.text, c.x, c.y, 0, false);

    const Qt::Alignment right = Qt::AlignRight;
    LatLabel = MakeLabel(this, "00\xB0" "00.00000N", 22, 20, 82, true);
    LonLabel = MakeLabel(this, "000\xB0" "00.00000E", 16, 32, 88, true);
    AltLabel = MakeLabel(this, "+0000.00", 20, 44, 54, true);
    rms2DLabel = MakeLabel(this, "0.0", 157, 20, 19, true, right);
    HDOPLabel = MakeLabel(this, "0.0", 157, 32, 19, true, right);
    VDOPLabel = MakeLabel(this, "0.0", 157, 44, 19, true, right);
    SpeedLabel = MakeLabel(this, "000.0 km/h", 222, 20, 66, true, right);
    CourseLabel = MakeLabel(this, "000.0 \xB0", 222, 32, 42, true, right);
    GPSLabel = MakeLabel(this, "0", 324, 20, 8, true, right);
    GLNLabel = MakeLabel(this, "0", 324, 32, 8, true, right);
    GLLLabel = MakeLabel(this, "0", 324, 44, 8, true, right);
    UTCLabel = MakeLabel(this, "00:00:00", 365, 20, 51, true, right);
    DateLabel = MakeLabel(this, "00.00.00", 365, 32, 51, true, right);
    StatusLabel = MakeLabel(this, "OLD", 390, 44, 26, true, right);
    SetColour(StatusLabel, Red);

    LatLabel->setObjectName("LatLabel");
    LonLabel->setObjectName("LonLabel");
    AltLabel->setObjectName("AltLabel");
    rms2DLabel->setObjectName("rms2DLabel");
    HDOPLabel->setObjectName("HDOPLabel");
    VDOPLabel->setObjectName("VDOPLabel");
    SpeedLabel->setObjectName("SpeedLabel");
    CourseLabel->setObjectName("CourseLabel");
    GPSLabel->setObjectName("GPSLabel");
    GLNLabel->setObjectName("GLNLabel");
    GLLLabel->setObjectName("GLLLabel");
    UTCLabel->setObjectName("UTCLabel");
    DateLabel->setObjectName("DateLabel");
    StatusLabel->setObjectName("StatusLabel");
}

void TPositionForm::SoundAlert()
{
    if (!recorder_.SoundEnabled())
        return;
    ++AlertCount;
    PlayTone(500, 50);
    // The speaker call of the platform; its frequency and length are the
    // platform's own.
    QApplication::beep();
}

void TPositionForm::ShowOld()
{
    SetColour(StatusLabel, Red);
    StatusLabel->SetText("OLD");
    SoundAlert();
}

void TPositionForm::ShowBinaryStatus(uint8_t status)
{
    if (!(status & 0x01)) {
        ShowOld();
        return;
    }
    SetColour(StatusLabel, Black);
    if (status & 0x20) {
        StatusLabel->SetText("CORR");
        return;
    }
    QString text = (status & 0x02) ? "2D" : "3D";
    if (status & 0x08)
        text += " diff";
    StatusLabel->SetText(text);
}

void TPositionForm::ShowVelocity(double north, double east)
{
    const float n = float(north);
    const float e = float(east);
    const float speed = float(std::sqrt(double(n) * n + double(e) * e));
    SpeedLabel->SetText(SpeedText(speed * 3.6));
    float course = 0;
    if (n != 0 || e != 0) {
        double degrees = std::atan2(double(e), double(n)) * 180 * (1 / Pi);
        if (degrees < 0)
            degrees += 360;
        course = float(degrees);
    }
    CourseLabel->SetText(CourseText(course));
}

bool TPositionForm::ObsChecked() const
{
    // The statistics window's "OBS:" check box, found by its design name; it
    // is checked at start, which is also the answer while it does not exist.
    if (windows_.StatisticForm == nullptr)
        return true;
    const auto *box = windows_.StatisticForm->findChild<const QCheckBox *>(QStringLiteral("ObsCheckBox"));
    return box == nullptr || box->isChecked();
}

void TPositionForm::UpdateBinr()
{
    const BinrPvtVector &pvt = decoders_.binr.PvtVector();
    const BinrDopAndCounts &dop = decoders_.binr.DopAndCounts();

    LatLabel->SetText(Latin1(LatitudeText(pvt.Latitude()).c_str()));
    LonLabel->SetText(Latin1(LongitudeText(pvt.Longitude()).c_str()));
    AltLabel->SetText(HeightText(pvt.Height()));
    rms2DLabel->SetText(Limited(pvt.RmsError(), Limit999));
    ShowVelocity(pvt.VelocityNorth(), pvt.VelocityEast());
    HDOPLabel->SetText(Limited(dop.Hdop(), Limit99));
    VDOPLabel->SetText(Limited(dop.Vdop(), Limit99));
    GPSLabel->SetText(IntText(dop.GpsUsedCount()));
    GLNLabel->SetText(IntText(dop.GlonassUsedCount()));

    // The nearest whole second, in extended precision with the 64-bit
    // constant 0.001 (slightly above a thousandth, so 86 399 500 ms rounds up
    // to 86 400 s). A time that is no number or lies outside the 32-bit range
    // is held at its end (0 for no number).
    const long double rounded = pvt.TimeOfWeekMs() * (long double)0.001 + 0.5L;
    int32_t seconds = 0;
    if (rounded >= 2147483647.0L)
        seconds = INT32_MAX;
    else if (rounded <= -2147483648.0L)
        seconds = INT32_MIN;
    else if (rounded == rounded)
        seconds = int32_t(rounded);
    UTCLabel->SetText(Latin1(TimeOfDayText(seconds).c_str()));
    DateLabel->SetText(Latin1(DateText(seconds, pvt.WeekNumber()).c_str()));

    ShowBinaryStatus(pvt.NavStatus());
    MarkDirty();
}

void TPositionForm::UpdateBinr2()
{
    const Binr2Pvt &pvt = decoders_.binr2.Pvt();

    LatLabel->SetText(Latin1(LatitudeText(pvt.Latitude() * 1e-7 * Pi * (1.0 / 180)).c_str()));
    LonLabel->SetText(Latin1(LongitudeText(pvt.Longitude() * 1e-7 * Pi * (1.0 / 180)).c_str()));
    AltLabel->SetText(HeightText(pvt.Height() * 0.01));
    const double a = pvt.RmsErrorA() * 0.1;
    const double b = pvt.RmsErrorB() * 0.1;
    const float rms = float(std::sqrt(a * a + b * b));
    rms2DLabel->SetText(Limited(rms, Limit999));
    ShowVelocity(pvt.VelocityNorth() * 0.01, pvt.VelocityEast() * 0.01);
    // Tenths in an unsigned byte: up to 100 (10.0), else "****".
    auto tenths = [](uint8_t value) {
        if (value > 100)
            return QStringLiteral("****");
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", value * 0.1);
        return Latin1(text);
    };
    HDOPLabel->SetText(tenths(pvt.Hdop()));
    VDOPLabel->SetText(tenths(pvt.Vdop()));
    GPSLabel->SetText(IntText(pvt.GpsUsedCount()));
    GLNLabel->SetText(IntText(pvt.GlonassUsedCount()));
    GLLLabel->SetText(IntText(pvt.GalileoUsedCount()));

    const int32_t seconds = int32_t(pvt.TimeOfWeekMs() / 1000u);
    UTCLabel->SetText(Latin1(TimeOfDayText(seconds).c_str()));
    DateLabel->SetText(Latin1(DateText(seconds, pvt.WeekNumber()).c_str()));

    ShowBinaryStatus(uint8_t(pvt.StatusFlags() & 0xFF));
    MarkDirty();
}

void TPositionForm::UpdateNmea()
{
    const NmeaReader &reader = decoders_.nmea;
    const NmeaSentenceTable &gsa = reader.GsaTable();
    const NmeaSentenceTable &rmc = reader.RmcTable();

    // 1. The source: GNS, else GGA, else RMC alone.
    enum class Source { Gns, Gga, Rmc };
    const Source source = reader.GnsCount() != 0 ? Source::Gns
                          : reader.GgaCount() != 0 ? Source::Gga
                                                   : Source::Rmc;
    const NmeaSentenceTable &fix = source == Source::Gns   ? reader.GnsTable()
                                   : source == Source::Gga ? reader.GgaTable()
                                                           : rmc;
    // GNS and GGA share their field positions; RMC's position fields lie one further.
    const int shift = source == Source::Rmc ? 1 : 0;

    // 2. Time.
    UTCLabel->SetText(Pairs(Field(fix, 1), ':'));
    // 3, 4. Latitude and longitude.
    LatLabel->SetText(Latin1(LatitudeText(NmeaAngle(Field(fix, 2 + shift), 2, Field(fix, 3 + shift), 'S')).c_str()));
    LonLabel->SetText(Latin1(LongitudeText(NmeaAngle(Field(fix, 4 + shift), 3, Field(fix, 5 + shift), 'W')).c_str()));
    // 5. Height; 6. HDOP.
    if (source == Source::Rmc) {
        AltLabel->SetText(HeightText(0));
    } else {
        AltLabel->SetText(HeightText(LeadingDecimal(Field(fix, 9))));
        HDOPLabel->SetText(Limited(float(LeadingDecimal(Field(fix, 8))), Limit99));
    }

    // 7. State.
    int32_t state = 0;
    if (source == Source::Gns) {
        const std::string_view mode = Field(fix, 6);
        auto either = [&](char c) { return (mode.size() > 0 && mode[0] == c) || (mode.size() > 1 && mode[1] == c); };
        state = either('D') ? 2 : either('A') ? 1 : 0;
    } else if (source == Source::Gga) {
        state = LeadingInteger(Field(fix, 6));
    } else {
        const std::string_view status = Field(rmc, 2);
        state = (!status.empty() && status[0] == 'V') ? 0 : 1;
    }

    // 8. Date; 9. speed and course, always from RMC.
    DateLabel->SetText(Pairs(Field(rmc, 9), '.'));
    SpeedLabel->SetText(SpeedText(float(LeadingDecimal(Field(rmc, 7)) * 1.852)));
    CourseLabel->SetText(CourseText(float(LeadingDecimal(Field(rmc, 8)))));

    // 10. Dilutions of the GSA sentence: the field before the last and the last.
    if (gsa.count > 0) {
        const int n = gsa.count;
        if (reader.GgaCount() == 0)
            HDOPLabel->SetText(Limited(float(LeadingDecimal(Field(gsa, n - 2))), LimitGsa));
        VDOPLabel->SetText(Limited(float(LeadingDecimal(Field(gsa, n - 1))), LimitGsa));
    }

    // 11. rms2D of the kept $PORZD sentence.
    rms2DLabel->SetText(Limited(LeadingDecimal(Field(reader.PorzdTable(), 2)), Limit999));

    // 12. Satellites of the satellites window's list.
    NmeaGpsCount = 0;
    NmeaGlonassCount = 0;
    if (windows_.SatellitesForm != nullptr)
        for (const UsedSatellite &s : windows_.SatellitesForm->UsedSatelliteList) {
            if (s.system == SystemGps)
                ++NmeaGpsCount;
            else if (s.system == SystemGlonass)
                ++NmeaGlonassCount;
        }
    GPSLabel->SetText(IntText(NmeaGpsCount));
    GLNLabel->SetText(IntText(NmeaGlonassCount));

    // 13, 14. Fix dimension and status.
    const bool twoD = LeadingInteger(Field(gsa, 2)) == 2;
    switch (state) {
    case 0:
        ShowOld();
        break;
    case 1:
        SetColour(StatusLabel, Black);
        StatusLabel->SetText(twoD ? "2D" : "3D");
        break;
    case 2:
        SetColour(StatusLabel, Black);
        StatusLabel->SetText(twoD ? "2D diff" : "3D diff");
        break;
    case 4:
        SetColour(StatusLabel, Black);
        StatusLabel->SetText("RTK fix");
        break;
    case 5:
        SetColour(StatusLabel, Black);
        StatusLabel->SetText("RTK flt");
        break;
    case 6:
        SetColour(StatusLabel, Red);
        StatusLabel->SetText(ObsChecked() ? "OLD" : "DR");
        break;
    default:
        SetColour(StatusLabel, Red);
        StatusLabel->SetText("Undef");
        break;
    }
    MarkDirty();
}
