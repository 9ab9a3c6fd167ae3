/*
 * Lays out captions and value labels at fixed coordinates and fills the values in two stages.
 * Show() stores a copy of the solution and marks the window dirty; Compose() later formats that
 * copy, so a solution replaced before the repaint is never formatted. Small helpers turn numbers
 * into text of a fixed pattern, with asterisks in place of values over a limit. What a solution
 * does not supply leaves its label with the text shown before.
 */
#include "position_form.h"

#include "coord_time_text.h"
#include "recorder.h"
#include "tone_output.h"
#include "toolkit_font.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>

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

// The limits of the limited values: 64-bit constants, except the 32-bit 999
// of the GSA dilutions.
constexpr double Limit99 = 99.9;
constexpr double Limit999 = 999.9;
constexpr float LimitGsa = 999.0f;

// Reads each byte as one character, which the degree sign needs: it is the single byte B0 in these
// texts, and that byte alone would not be valid UTF-8.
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

// Runs for each solution composed, so an unchanged colour returns early and spares the label a
// palette change and the repaint that follows it.
void SetColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    if (palette.color(QPalette::WindowText) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// "%.1f" up to the limit, else (and for a value that is no number) "****".
QString Limited(double value, double limit)
{
    // The negated comparison is deliberate: a comparison with NaN is false, so NaN lands here too,
    // which "value > limit" would let through. With a limit of 99.9, 99.9 itself is printed, while
    // 99.95 gives asterisks rather than rounding up to "100.0". There is no lower limit.
    if (!(value <= limit))
        return QStringLiteral("****");
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return Latin1(text);
}

QString HeightText(double metres)
{
    char text[64];
    // Eight characters with the sign and leading zeros: 12.3 gives "+0012.30". Larger heights
    // widen the text instead of being cut.
    std::snprintf(text, sizeof text, "%+08.2lf", metres);
    return Latin1(text);
}

QString SpeedText(double kilometresPerHour)
{
    char text[64];
    // Five characters before the unit: 7.25 or less than ten in general gets two leading zeros,
    // and 36 gives "036.0 km/h".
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

} // namespace

// Keeps references to the recorder, the filters and the tone output, so all three must outlive the
// window.
TPositionForm::TPositionForm(const Recorder &recorder, const SolutionFilters &filters, ToneOutput &tone)
    : ToolForm(QSize(421, 72)), recorder_(recorder), filters_(filters), tone_(tone)
{
    StaticText1 = MakeTitleStrip("POSITION", QRect(2, 2, 416, 17));

    struct Caption {
        const char *text;
        int x, y;
    };
    const Caption captions[] = {
        {"B:", 4, 20},        {"L:", 4, 32},        {"H:", 4, 44},       {"rms2D:", 108, 20}, {"HDOP:", 108, 32},
        {"VDOP:", 108, 44},   {"Speed:", 184, 20},  {"Course:", 184, 32}, {"GPS:", 292, 20},   {"GLN:", 292, 32},
        {"GLL:", 292, 44},    {"BDS:", 292, 56},    {"UTC:", 340, 20},    {"Date:", 340, 32},
        {"Status:", 340, 44},
    };
    // Captions never change after this, so no pointers are kept; the window owns them as their
    // parent.
    for (const Caption &c : captions)
        MakeLabel(this, c.text, c.x, c.y, 0, false);

    const Qt::Alignment right = Qt::AlignRight;
    // The literal is split after the degree sign because a hex escape takes in every hex digit
    // that follows it, and the zeros of the minutes would become part of it.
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
    BDSLabel = MakeLabel(this, "0", 324, 56, 8, true, right);
    UTCLabel = MakeLabel(this, "00:00:00", 365, 20, 51, true, right);
    DateLabel = MakeLabel(this, "00.00.00", 365, 32, 51, true, right);
    StatusLabel = MakeLabel(this, "OLD", 390, 44, 26, true, right);
    // MakeLabel() paints text black; red makes the start state match what ShowStatus() gives for a
    // solution without a fix.
    SetColour(StatusLabel, Red);

    // Object names repeat the member names, so findChild() can reach each value label by name.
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
    BDSLabel->setObjectName("BDSLabel");
    UTCLabel->setObjectName("UTCLabel");
    DateLabel->setObjectName("DateLabel");
    StatusLabel->setObjectName("StatusLabel");
}

void TPositionForm::SoundAlert()
{
    // With sound off nothing is counted either, so AlertCount tells alerts sounded, not solutions
    // without a fix.
    if (!recorder_.SoundEnabled())
        return;
    ++AlertCount;
    tone_.Play(500, 50);
    // The speaker call of the platform; its frequency and length are the
    // platform's own.
    QApplication::beep();
}

void TPositionForm::ShowStatus(const Solution &s)
{
    // Chosen apart from the word: the kinds listed are red, the rest black. Pps, Manual, Simulated
    // and Unknown have no case in the switch below and read "Undef" in red, while Estimated is red
    // under either of its words.
    const QColor colour = s.fix == FixKind::NoFix || s.fix == FixKind::Estimated || s.fix == FixKind::Pps ||
                                  s.fix == FixKind::Manual || s.fix == FixKind::Simulated || s.fix == FixKind::Unknown
                              ? Red
                              : Black;
    switch (s.fix) {
    case FixKind::NoFix:
        StatusLabel->SetText("OLD");
        break;
    case FixKind::TwoD:
    case FixKind::ThreeD:
        StatusLabel->SetText(QString(s.fix == FixKind::TwoD ? "2D" : "3D") + (s.differential ? " diff" : ""));
        break;
    case FixKind::Corrections:
        StatusLabel->SetText("CORR");
        break;
    case FixKind::RtkFixed:
        StatusLabel->SetText("RTK fix");
        break;
    case FixKind::RtkFloat:
        StatusLabel->SetText("RTK flt");
        break;
    case FixKind::Estimated:
        // Dead reckoning reads as no solution while the statistics drop it.
        StatusLabel->SetText(filters_.measuredOnly ? "OLD" : "DR");
        break;
    default:
        StatusLabel->SetText("Undef");
        break;
    }
    SetColour(StatusLabel, colour);
}

void TPositionForm::Show(const Solution &s)
{
    newest_ = s;
    newestShown_ = false;
    // Sounded here and not in Compose(), because repaints skip solutions: two without a fix before
    // one repaint sound two alerts but are drawn once.
    if (s.fix == FixKind::NoFix)
        SoundAlert();
    MarkDirty();
}

void TPositionForm::Compose()
{
    // A repaint without a new solution has nothing to write. The flag starts true, so the start
    // texts stay until the first Show().
    if (newestShown_)
        return;
    newestShown_ = true;
    const Solution &s = newest_;
    LatLabel->SetText(Latin1(LatitudeText(s.latitude).c_str()));
    LonLabel->SetText(Latin1(LongitudeText(s.longitude).c_str()));
    AltLabel->SetText(HeightText(s.height));
    rms2DLabel->SetText(Limited(s.rmsError, Limit999));
    // Metres per second to km/h: 10 becomes 36.
    SpeedLabel->SetText(SpeedText(s.speed * 3.6));
    CourseLabel->SetText(CourseText(float(s.course)));

    // The source decides the limit. An HDOP of 25 reads "25.0" from Binr but "****" from Binr2;
    // 250 reads "****" from both, yet "250.0" with RMC alone.
    switch (s.source) {
    case SolutionSource::Binr:
        HDOPLabel->SetText(Limited(s.hdop, Limit99));
        VDOPLabel->SetText(Limited(s.vdop, Limit99));
        break;
    case SolutionSource::Binr2:
        // Tenths in a byte: up to 10.0, else "****".
        HDOPLabel->SetText(s.hdop > 10 ? QStringLiteral("****") : Limited(s.hdop, Limit99));
        VDOPLabel->SetText(s.vdop > 10 ? QStringLiteral("****") : Limited(s.vdop, Limit99));
        break;
    default:
        // The fix sentence's HDOP; with RMC alone, and for VDOP, the GSA's,
        // limited in 32 bits.
        if (s.source != SolutionSource::NmeaRmc)
            HDOPLabel->SetText(Limited(s.hdop, Limit99));
        else if (s.hdopGiven)
            HDOPLabel->SetText(Limited(s.hdop, LimitGsa));
        // Tested for each source handled here, RMC or not; without a VDOP the label keeps its
        // earlier text.
        if (s.vdopGiven)
            VDOPLabel->SetText(Limited(s.vdop, LimitGsa));
        break;
    }

    GPSLabel->SetText(IntText(s.usedGps));
    GLNLabel->SetText(IntText(s.usedGlonass));
    // A given count of zero writes "0", whereas a count not given leaves the last one standing.
    if (s.usedGalileoGiven)
        GLLLabel->SetText(IntText(s.usedGalileo));
    if (s.usedBeidouGiven)
        BDSLabel->SetText(IntText(s.usedBeidou));
    UTCLabel->SetText(Latin1(s.time.timeText.c_str()));
    DateLabel->SetText(Latin1(s.time.dateText.c_str()));
    ShowStatus(s);
}
