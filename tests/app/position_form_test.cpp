// The position window: label texts, limits, colours and status words for the
// records of each protocol, the NMEA source priority and the alert tone.

#include "coord_time_text.h"
#include "scratch_decoders.h"
#include "frame_encoders.h"
#include "position_form.h"
#include "tone_output.h"
#include "program_fixture.h"
#include "receiver_state.h"
#include "recorder.h"

#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

// Ink() results are compared with these by exact equality. Red goes with the words OLD, Undef and
// DR; the other status words are black.
const QColor black(0, 0, 0), red(255, 0, 0);
// Turns the degrees of BINR2 and NMEA positions into the radians that LatitudeText and
// LongitudeText are given in the expected values.
constexpr double pi = 3.14159265358979323846;

QColor Ink(const QLabel *label) { return label->palette().color(QPalette::WindowText); }
// Latin-1 keeps the degree sign as the single byte 0xB0, which the expected literals hold. UTF-8
// would give two bytes and the comparisons would fail.
std::string Text(const QLabel *label) { return label->text().toLatin1().toStdString(); }
// One pixel past the last column of the label, so it is 1 more than QRect::right() of the same
// geometry.
int RightEdge(const QLabel *label) { return label->x() + label->width(); }

// Feeds a whole stream and ignores what PushByte returns. The decoder keeps the last record of
// each kind, and a solution is built from it afterwards.
void Push(BinrDecoder &decoder, const ByteStream &bytes)
{
    for (uint8_t b : bytes)
        decoder.PushByte(b);
}

void Push(Binr2Decoder &decoder, const ByteStream &bytes)
{
    for (uint8_t b : bytes)
        decoder.PushByte(b);
}

// The windows that the position window reads, with a recorder whose sound is off.
class PositionForm : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no record carries over between tests.
    // Within one test the decoders keep what they took, and later records add to or replace it.
    std::unique_ptr<ScratchDecoders> decoders = std::make_unique<ScratchDecoders>();
    std::unique_ptr<Recorder> recorder = std::make_unique<Recorder>();
    ReceiverState state; // collects the used satellites of GSA sentences
    // The window must see this very object and not a copy: the dead reckoning test changes
    // measuredOnly after the window is built and expects the status word to follow.
    SolutionFilters filters{.measuredOnly = true};
    ToneOutput tone; // never opened: silent
    // Declared last because it is built from the recorder, filters and tone above. Members are
    // destroyed in reverse order, so the window also goes before the objects it was given.
    std::unique_ptr<TPositionForm> position = std::make_unique<TPositionForm>(*recorder, filters, tone);

    // A solution as the next frame shows it.
    void Show(const Solution &solution)
    {
        position->Show(solution);
        // Show() alone only leaves a paint pending and the labels keep their old text. Without
        // this call the tests would read the previous solution.
        position->RepaintIfPending();
    }

    // The solution of the kept sentences as they are now.
    void ShowNmea() { Show(SolutionFromNmea(decoders->nmea, state.Used())); }

    // A valid 3D BINR solution, for tests to change.
    static BinrPvtVector Pvt()
    {
        BinrPvtVector pvt;
        pvt.SetLatitude(0.9734);
        pvt.SetLongitude(0.6551);
        pvt.SetHeight(152.37);
        pvt.SetRmsError(2.5f);
        // 345600 seconds is exactly four days into the week, so the time of day is 00:00:00 and
        // only the date depends on it.
        pvt.SetTimeOfWeekMs(345600000.0L);
        pvt.SetWeekNumber(2345);
        pvt.SetNavStatus(0x01);
        return pvt;
    }

    // Every call sends a DOP frame as well as the position frame. With the default argument this
    // puts the counts and dilutions back to those of an empty record, so nothing from an earlier
    // call in the same test stays.
    void Binr(const BinrPvtVector &pvt, const BinrDopAndCounts &dop = {})
    {
        ByteStream bytes;
        AppendFrame(bytes, dop);
        AppendFrame(bytes, pvt);
        Push(decoders->binr, bytes);
        Show(SolutionFromBinr(decoders->binr));
    }

    // The BINR2 counterpart of Pvt(), in integer units: angles in 1e-7 degree, so 557734000 is
    // 55.7734 degrees, height in centimetres, so 18000 is 180.00 m, and time in milliseconds. The
    // lowest status byte is 0x01, which reads as 3D.
    static Binr2Pvt Pvt2()
    {
        Binr2Pvt pvt;
        pvt.SetTimeOfWeekMs(345600000);
        pvt.SetWeekNumber(2345);
        pvt.SetLatitude(557734000);
        pvt.SetLongitude(375321000);
        pvt.SetHeight(18000);
        pvt.SetStatusFlags(0x0601);
        return pvt;
    }

    // One frame is enough here, since the BINR2 record itself carries the satellite counts,
    // dilutions and error axes that BINR spreads over two frames.
    void Binr2(const Binr2Pvt &pvt)
    {
        ByteStream bytes;
        AppendFrame(bytes, pvt);
        Push(decoders->binr2, bytes);
        Show(SolutionFromBinr2(decoders->binr2));
    }

    // Takes one sentence without its line end and does not show it, so a test can gather several
    // sentences before one ShowNmea(). No checksum is added, and the decoder has to accept the
    // sentence without one.
    void Nmea(const std::string &sentence)
    {
        const std::string line = sentence + "\r\n";
        int kind = 0;
        // PushByte gives a non-zero kind when a sentence is complete, and the loop keeps the last
        // such value. A kind of 0 after the line end means that the sentence was not accepted.
        for (char c : line)
            if (const int r = decoders->nmea.PushByte(uint8_t(c)); r != 0)
                kind = r;
        // A failed ASSERT leaves only this helper. The test that called it goes on, but the
        // sentence is then not passed to the receiver state.
        ASSERT_GT(kind, 0) << sentence;
        state.TakeNmea(decoders->nmea, kind);
    }
};

// --- Layout ------------------------------------------------------------------

TEST_F(PositionForm, StartsWithTheDesignTexts)
{
    EXPECT_EQ(position->size(), QSize(421, 72));
    EXPECT_EQ(position->StaticText1->text(), "POSITION");
    EXPECT_EQ(position->StaticText1->geometry(), QRect(2, 2, 416, 17));
    // The literal is split after \xB0 because a hex escape takes in every hex digit that follows;
    // unsplit, the zeros of the minutes would become part of the escape.
    EXPECT_EQ(Text(position->LatLabel), "00\xB0" "00.00000N");
    EXPECT_EQ(Text(position->LonLabel), "000\xB0" "00.00000E");
    EXPECT_EQ(Text(position->AltLabel), "+0000.00");
    EXPECT_EQ(Text(position->rms2DLabel), "0.0");
    EXPECT_EQ(Text(position->HDOPLabel), "0.0");
    EXPECT_EQ(Text(position->VDOPLabel), "0.0");
    EXPECT_EQ(Text(position->SpeedLabel), "000.0 km/h");
    EXPECT_EQ(Text(position->CourseLabel), "000.0 \xB0");
    EXPECT_EQ(Text(position->GPSLabel), "0");
    EXPECT_EQ(Text(position->GLNLabel), "0");
    EXPECT_EQ(Text(position->GLLLabel), "0");
    EXPECT_EQ(Text(position->BDSLabel), "0");
    EXPECT_EQ(Text(position->UTCLabel), "00:00:00");
    EXPECT_EQ(Text(position->DateLabel), "00.00.00");
    EXPECT_EQ(Text(position->StatusLabel), "OLD");
    // Before any solution arrives the window already reads as having no valid position, in the
    // same red as a real OLD.
    EXPECT_EQ(Ink(position->StatusLabel), red);
    EXPECT_EQ(Ink(position->LatLabel), black);
    EXPECT_TRUE(position->LatLabel->font().bold());
}

// In the toolkit's condensed face the start texts keep within their designed
// widths, so no value runs into its caption.
TEST_F(PositionForm, StartTextsFitTheirDesignedWidths)
{
    // These are upper limits, not exact sizes: the labels fit their text, so the width depends on
    // the font that is loaded. Text wider than its limit would reach the caption beside it.
    const struct {
        const QLabel *label;
        int width;
    } values[] = {
        {position->LatLabel, 82},   {position->LonLabel, 88},   {position->AltLabel, 54},
        {position->rms2DLabel, 19}, {position->SpeedLabel, 66}, {position->CourseLabel, 42},
        {position->GPSLabel, 8},    {position->BDSLabel, 8},    {position->UTCLabel, 51},
        {position->DateLabel, 51},  {position->StatusLabel, 26},
    };
    for (const auto &v : values)
        EXPECT_LE(v.label->width(), v.width) << v.label->objectName().toStdString();
    // No two labels of a row overlap, with the longest status words too.
    for (const char *quality : {"2", "4", "5", "3"}) {
        Nmea(std::string("$GPGGA,123456.00,5546.12345,S,03732.50000,W,") + quality + ",08,0.9,-152.37,M,14.0,M,,");
        ShowNmea();
        // Finds the captions too, which are not reached through named members, so a value is
        // checked against its caption and not only against other values.
        const auto labels = position->findChildren<QLabel *>();
        for (const QLabel *a : labels)
            for (const QLabel *b : labels)
                if (a != b && a != position->StaticText1 && a->y() == b->y()) { // rows 12 apart overlap by design
                    // The title is left out of this check because it has a fixed width of 416,
                    // while the other labels must be exactly as wide as their text.
                    EXPECT_EQ(a->width(), a->fontMetrics().horizontalAdvance(a->text())) << Text(a);
                    EXPECT_FALSE(a->geometry().intersects(b->geometry())) << Text(a) << " / " << Text(b);
                }
    }
}

TEST_F(PositionForm, CaptionsAtTheirPlaces)
{
    struct Caption {
        const char *text;
        int x, y;
    };
    const Caption captions[] = {
        {"B:", 4, 20},      {"L:", 4, 32},       {"H:", 4, 44},        {"rms2D:", 108, 20}, {"HDOP:", 108, 32},
        {"VDOP:", 108, 44}, {"Speed:", 184, 20}, {"Course:", 184, 32}, {"GPS:", 292, 20},   {"GLN:", 292, 32},
        {"GLL:", 292, 44},  {"BDS:", 292, 56},   {"UTC:", 340, 20},    {"Date:", 340, 32},  {"Status:", 340, 44},
    };
    // The captions are looked up by their text, so a changed wording fails at the ASSERT below
    // before the null pointer could be used.
    const auto labels = position->findChildren<QLabel *>();
    for (const Caption &c : captions) {
        const QLabel *found = nullptr;
        for (const QLabel *label : labels)
            if (label->text() == c.text)
                found = label;
        ASSERT_NE(found, nullptr) << c.text;
        EXPECT_EQ(found->pos(), QPoint(c.x, c.y)) << c.text;
        EXPECT_FALSE(found->font().bold()) << c.text;
    }
}

// Right-aligned labels must move their x whenever their width changes, so that x plus width stays
// the same. The check runs once with the start texts and again after some texts have grown.
TEST_F(PositionForm, LeftLabelsKeepTheirLeftEdgeAndRightLabelsTheirRightEdge)
{
    auto check = [&] {
        EXPECT_EQ(position->LatLabel->pos(), QPoint(22, 20));
        EXPECT_EQ(position->LonLabel->pos(), QPoint(16, 32));
        EXPECT_EQ(position->AltLabel->pos(), QPoint(20, 44));
        const struct {
            const QLabel *label;
            int right, y;
        } rights[] = {
            {position->rms2DLabel, 176, 20}, {position->HDOPLabel, 176, 32},  {position->VDOPLabel, 176, 44},
            {position->SpeedLabel, 288, 20}, {position->CourseLabel, 264, 32}, {position->GPSLabel, 332, 20},
            {position->GLNLabel, 332, 32},   {position->GLLLabel, 332, 44},    {position->BDSLabel, 332, 56},
            {position->UTCLabel, 416, 20},   {position->DateLabel, 416, 32},   {position->StatusLabel, 416, 44},
        };
        for (const auto &r : rights) {
            EXPECT_EQ(RightEdge(r.label), r.right) << r.label->objectName().toStdString();
            EXPECT_EQ(r.label->y(), r.y);
            EXPECT_EQ(r.label->height(), 13);
            EXPECT_EQ(r.label->width(), r.label->fontMetrics().horizontalAdvance(r.label->text()));
        }
    };
    check();
    BinrPvtVector pvt = Pvt();
    // Makes the label grow from "0.0" to "123.4". Status 0x0B likewise turns "OLD" into the longer
    // "2D diff", so a label that kept its x would fail the second check.
    pvt.SetRmsError(123.4f);
    pvt.SetNavStatus(0x0B);
    Binr(pvt);
    EXPECT_EQ(Text(position->rms2DLabel), "123.4");
    EXPECT_EQ(Text(position->StatusLabel), "2D diff");
    check();
}

// --- Binary status ---------------------------------------------------------

struct StatusCase {
    uint8_t status;
    const char *text;
    bool red;
};

class BinrStatus : public PositionForm, public testing::WithParamInterface<StatusCase> {};

TEST_P(BinrStatus, ShowsTheStatusWord)
{
    const StatusCase c = GetParam();
    BinrPvtVector pvt = Pvt();
    pvt.SetNavStatus(c.status);
    Binr(pvt);
    EXPECT_EQ(Text(position->StatusLabel), c.text);
    EXPECT_EQ(Ink(position->StatusLabel), c.red ? red : black);

    // BINR2 reads the same rule from the lowest byte of its status flags.
    Binr2Pvt pvt2 = Pvt2();
    // The upper 16 bits are all set, so a rule that looked at the whole 32-bit value or at a wrong
    // byte would give another word for the same status.
    pvt2.SetStatusFlags(0xFFFF0000u | c.status);
    Binr2(pvt2);
    EXPECT_EQ(Text(position->StatusLabel), c.text);
    EXPECT_EQ(Ink(position->StatusLabel), c.red ? red : black);
}

// Read together the cases give the rule. Bit 0x01 must be set, or the word is OLD whatever else is
// set, as 0xFE shows. Then 0x20 gives CORR ahead of the rest, 0x02 chooses 2D over 3D and 0x08
// adds "diff". So 0x0B is 2D diff but 0x2B is CORR, and 0x05 shows that 0x04 changes nothing.
INSTANTIATE_TEST_SUITE_P(Bytes, BinrStatus,
                         testing::Values(StatusCase{0x01, "3D", false}, StatusCase{0x03, "2D", false},
                                         StatusCase{0x09, "3D diff", false}, StatusCase{0x0B, "2D diff", false},
                                         StatusCase{0x21, "CORR", false}, StatusCase{0x29, "CORR", false},
                                         StatusCase{0x2B, "CORR", false}, StatusCase{0x05, "3D", false},
                                         StatusCase{0x00, "OLD", true}, StatusCase{0x08, "OLD", true},
                                         StatusCase{0x20, "OLD", true}, StatusCase{0xFE, "OLD", true}));

// An invalid status does not stop the update: height and the other values of the same message are
// still written. The second half checks that the red ink is taken back when a valid status
// follows.
TEST_F(PositionForm, OldKeepsTheOtherLabelsOfTheMessage)
{
    BinrPvtVector pvt = Pvt();
    pvt.SetNavStatus(0x00);
    pvt.SetHeight(-3.5);
    Binr(pvt);
    // Height is written as a sign, four whole digits with leading zeros and two decimals.
    EXPECT_EQ(Text(position->AltLabel), "-0003.50");
    EXPECT_EQ(Text(position->StatusLabel), "OLD");
    pvt.SetNavStatus(0x01);
    Binr(pvt);
    EXPECT_EQ(Ink(position->StatusLabel), black);
    EXPECT_EQ(Text(position->StatusLabel), "3D");
}

// --- BINR values ---------------------------------------------------------------

TEST_F(PositionForm, BinrPositionHeightTimeAndCounts)
{
    BinrPvtVector pvt = Pvt();
    BinrDopAndCounts dop;
    dop.SetGpsUsedCount(9);
    dop.SetGlonassUsedCount(200); // a signed byte: -56
    dop.SetHdop(0.8f);
    dop.SetVdop(1.25f);
    Binr(pvt, dop);
    EXPECT_EQ(Text(position->LatLabel), LatitudeText(0.9734).view());
    EXPECT_EQ(Text(position->LonLabel), LongitudeText(0.6551).view());
    EXPECT_EQ(Text(position->AltLabel), "+0152.37");
    EXPECT_EQ(Text(position->rms2DLabel), "2.5");
    EXPECT_EQ(Text(position->HDOPLabel), "0.8");
    EXPECT_EQ(Text(position->VDOPLabel), "1.2"); // 1.25 rounds to even in "%.1f"
    EXPECT_EQ(Text(position->GPSLabel), "9");
    EXPECT_EQ(Text(position->GLNLabel), "-56");
    EXPECT_EQ(Text(position->GLLLabel), "0"); // BINR leaves it
    EXPECT_EQ(Text(position->UTCLabel), "00:00:00");
    // DateText takes seconds of the week and the week number, so the time of week in milliseconds
    // is divided by 1000 first.
    EXPECT_EQ(Text(position->DateLabel), DateText(345600, 2345).view());
}

struct LimitCase {
    float value;
    const char *text;
};

class BinrLimits : public PositionForm, public testing::WithParamInterface<LimitCase> {};

// HDOP and VDOP: limit 99.9 against the widened 32-bit value.
TEST_P(BinrLimits, DilutionsAgainst99_9)
{
    BinrDopAndCounts dop;
    dop.SetHdop(GetParam().value);
    dop.SetVdop(GetParam().value);
    Binr(Pvt(), dop);
    EXPECT_EQ(Text(position->HDOPLabel), GetParam().text);
    EXPECT_EQ(Text(position->VDOPLabel), GetParam().text);
}

// The float nearest to 99.9 is about 99.9000015, which is above the 64-bit 99.9, so it already
// gives stars. NaN must give stars too: a test written as "value >= limit" is false for NaN and
// would let it through. There is no such cut for -1.0, which is shown as it is.
INSTANTIATE_TEST_SUITE_P(Values, BinrLimits,
                         testing::Values(LimitCase{99.8f, "99.8"}, LimitCase{99.9f, "****"}, LimitCase{100.0f, "****"},
                                         LimitCase{0.0f, "0.0"}, LimitCase{-1.0f, "-1.0"},
                                         LimitCase{std::numeric_limits<float>::quiet_NaN(), "****"},
                                         LimitCase{std::numeric_limits<float>::infinity(), "****"}));

TEST_F(PositionForm, BinrRmsAgainst999_9)
{
    // As a float 999.9 is about 999.900024 and so passes the 64-bit limit. 0.05f lies slightly
    // above 0.05 and therefore rounds up to "0.1".
    const LimitCase cases[] = {{999.8f, "999.8"}, {999.9f, "****"}, {1000.0f, "****"}, {0.05f, "0.1"},
                               {std::numeric_limits<float>::quiet_NaN(), "****"}};
    for (const LimitCase &c : cases) {
        BinrPvtVector pvt = Pvt();
        pvt.SetRmsError(c.value);
        Binr(pvt);
        EXPECT_EQ(Text(position->rms2DLabel), c.text) << c.value;
    }
}

// Components in metres per second, north first. The case {0, -1} is thus a movement due west, not
// south.
struct VelocityCase {
    double north, east;
    const char *speed, *course;
};

class Velocity : public PositionForm, public testing::WithParamInterface<VelocityCase> {};

TEST_P(Velocity, SpeedAndCourse)
{
    const VelocityCase c = GetParam();
    BinrPvtVector pvt = Pvt();
    pvt.SetVelocityNorth(c.north);
    pvt.SetVelocityEast(c.east);
    Binr(pvt);
    EXPECT_EQ(Text(position->SpeedLabel), c.speed);
    EXPECT_EQ(Text(position->CourseLabel), c.course);

    // BINR2 carries centimetres per second.
    Binr2Pvt pvt2 = Pvt2();
    // Scaling by 100 gives the same velocity in BINR2 units, so both protocols share one set of
    // expected texts. Rounding keeps a product that falls just under a whole number from losing a
    // unit.
    pvt2.SetVelocityNorth(int32_t(std::lround(c.north * 100)));
    pvt2.SetVelocityEast(int32_t(std::lround(c.east * 100)));
    Binr2(pvt2);
    EXPECT_EQ(Text(position->SpeedLabel), c.speed);
    EXPECT_EQ(Text(position->CourseLabel), c.course);
}

// Speed is the length of the vector times 3.6: for {1, 1} that is 1.41421 * 3.6 = 5.09, shown as
// 005.1. Course runs clockwise from north within 0 to 360, so {-1, -1} is 225 and not -135. No
// movement gives course 0. Three digits are a minimum: 300 m/s shows all of 1080.0.
INSTANTIATE_TEST_SUITE_P(
    Components, Velocity,
    testing::Values(VelocityCase{0, 0, "000.0 km/h", "000.0 \xB0"}, VelocityCase{0, -1, "003.6 km/h", "270.0 \xB0"},
                    VelocityCase{-1, 0, "003.6 km/h", "180.0 \xB0"}, VelocityCase{1, 0, "003.6 km/h", "000.0 \xB0"},
                    VelocityCase{0, 1, "003.6 km/h", "090.0 \xB0"}, VelocityCase{1, 1, "005.1 km/h", "045.0 \xB0"},
                    VelocityCase{-1, -1, "005.1 km/h", "225.0 \xB0"}, VelocityCase{300, 0, "1080.0 km/h", "000.0 \xB0"}));

TEST_F(PositionForm, BinrTimeRoundsToTheNearestSecond)
{
    BinrPvtVector pvt = Pvt();
    // 86399.5 s rounds up to 86400, which is midnight of the next day. The date has to come from
    // the same rounded seconds, or the window would show 00:00:00 with the date of the day before.
    pvt.SetTimeOfWeekMs(86399500.0L);
    Binr(pvt);
    EXPECT_EQ(Text(position->UTCLabel), "00:00:00");
    EXPECT_EQ(Text(position->DateLabel), DateText(86400, 2345).view());
    pvt.SetTimeOfWeekMs(86399499.0L);
    Binr(pvt);
    EXPECT_EQ(Text(position->UTCLabel), "23:59:59");
    // 45296 s is 12 * 3600 + 34 * 60 + 56.
    pvt.SetTimeOfWeekMs(45296000.0L);
    Binr(pvt);
    EXPECT_EQ(Text(position->UTCLabel), "12:34:56");
}

TEST_F(PositionForm, BinrTimeThatIsNoNumberShowsMidnight)
{
    BinrPvtVector pvt = Pvt();
    // Converting NaN or an out-of-range floating value to an integer is undefined in C++, so both
    // have to be caught before the conversion. NaN counts as 0 seconds.
    pvt.SetTimeOfWeekMs(std::numeric_limits<long double>::quiet_NaN());
    Binr(pvt);
    EXPECT_EQ(Text(position->UTCLabel), "00:00:00");
    // Far beyond any 32-bit count of seconds, yet still finite where long double is only 64 bits
    // wide.
    pvt.SetTimeOfWeekMs(1e300L);
    Binr(pvt); // held at the 32-bit end, no overflow
    EXPECT_EQ(Text(position->UTCLabel), TimeOfDayText(INT32_MAX).view());
}

// --- BINR2 values ----------------------------------------------------------------

TEST_F(PositionForm, Binr2PositionHeightCountsAndTime)
{
    Binr2Pvt pvt = Pvt2();
    // The BINR2 count is unsigned and shows as 200, while the same value in a BINR record shows as
    // -56.
    pvt.SetGpsUsedCount(200);
    pvt.SetGlonassUsedCount(6);
    pvt.SetGalileoUsedCount(4);
    // Not zero, so that adding it to the height, or taking it away, would change the text expected
    // below.
    pvt.SetGeoidSeparation(1400);
    // One millisecond before midnight. BINR2 drops the part of a second and shows 23:59:59,
    // whereas the BINR rule of rounding to the nearest second would give 00:00:00.
    pvt.SetTimeOfWeekMs(86399999);
    Binr2(pvt);
    EXPECT_EQ(Text(position->LatLabel), LatitudeText(557734000 * 1e-7 * pi * (1.0 / 180)).view());
    EXPECT_EQ(Text(position->LonLabel), LongitudeText(375321000 * 1e-7 * pi * (1.0 / 180)).view());
    EXPECT_EQ(Text(position->AltLabel), "+0180.00"); // without the geoid separation
    EXPECT_EQ(Text(position->GPSLabel), "200");
    EXPECT_EQ(Text(position->GLNLabel), "6");
    EXPECT_EQ(Text(position->GLLLabel), "4");
    EXPECT_EQ(Text(position->BDSLabel), "0"); // BINR2 gives no BeiDou count
    EXPECT_EQ(Text(position->UTCLabel), "23:59:59");
    EXPECT_EQ(Text(position->DateLabel), DateText(86399, 2345).view());
    EXPECT_EQ(Text(position->StatusLabel), "3D");
}

TEST_F(PositionForm, Binr2NegativeLatitudeAndHeight)
{
    Binr2Pvt pvt = Pvt2();
    // 33.7 degrees south. The sign turns into the letter at the end of the text, S here and W for
    // the longitude.
    pvt.SetLatitude(-337000000);
    pvt.SetLongitude(-700000000);
    pvt.SetHeight(-350);
    Binr2(pvt);
    EXPECT_EQ(Text(position->LatLabel), LatitudeText(-337000000 * 1e-7 * pi * (1.0 / 180)).view());
    EXPECT_EQ(Text(position->LatLabel).back(), 'S');
    EXPECT_EQ(Text(position->LonLabel).back(), 'W');
    EXPECT_EQ(Text(position->AltLabel), "-0003.50");
}

TEST_F(PositionForm, Binr2DilutionsInTenths)
{
    // The limit lies at 10.0 here and not at 99.9 as for BINR: 100 tenths is still shown and 101
    // gives stars. The largest byte, 255, must give stars as well.
    const struct {
        uint8_t value;
        const char *text;
    } cases[] = {{100, "10.0"}, {101, "****"}, {0, "0.0"}, {8, "0.8"}, {255, "****"}};
    for (const auto &c : cases) {
        Binr2Pvt pvt = Pvt2();
        pvt.SetHdop(c.value);
        pvt.SetVdop(c.value);
        Binr2(pvt);
        EXPECT_EQ(Text(position->HDOPLabel), c.text) << int(c.value);
        EXPECT_EQ(Text(position->VDOPLabel), c.text) << int(c.value);
    }
}

TEST_F(PositionForm, Binr2RmsFromTwoAxesInDecimetres)
{
    // The error is the root of the sum of the two squares, in tenths of a metre: 30 and 40 give
    // 50, shown as 5.0. For the last case the sum is 8589672450, more than a 32-bit integer holds.
    const struct {
        uint16_t a, b;
        const char *text;
    } cases[] = {{30, 40, "5.0"}, {0, 0, "0.0"}, {9999, 0, "999.9"}, {10000, 0, "****"}, {65535, 65535, "****"}};
    for (const auto &c : cases) {
        Binr2Pvt pvt = Pvt2();
        pvt.SetRmsErrorA(c.a);
        pvt.SetRmsErrorB(c.b);
        Binr2(pvt);
        // 9999 dm is 999.9 m as a 32-bit float, slightly above the 64-bit limit.
        EXPECT_EQ(Text(position->rms2DLabel), std::string(c.a == 9999 ? "****" : c.text)) << c.a << " " << c.b;
    }
}

// --- NMEA ----------------------------------------------------------------------

TEST_F(PositionForm, NmeaSourcePriorityGnsThenGgaThenRmc)
{
    Nmea("$GPRMC,010203.00,A,5546.12345,N,03732.50000,E,10.0,123.4,230394,,,A");
    ShowNmea();
    EXPECT_EQ(Text(position->UTCLabel), "01:02:03");
    // RMC carries no height, so while it is the only source the height is zero.
    EXPECT_EQ(Text(position->AltLabel), "+0000.00");

    // The sentences differ in time, position and height, so each label tells which of them it was
    // taken from. The RMC sent before stays in the decoder and still gives date, speed and course.
    Nmea("$GPGGA,040506.00,5500.00000,N,03700.00000,E,1,08,0.9,152.37,M,14.0,M,,");
    ShowNmea();
    EXPECT_EQ(Text(position->UTCLabel), "04:05:06");
    EXPECT_EQ(Text(position->AltLabel), "+0152.37");
    EXPECT_EQ(Text(position->LatLabel), LatitudeText(55.0 / 180 * pi).view());

    Nmea("$GNGNS,070809.00,5400.00000,S,03600.00000,W,AA,12,1.1,-3.5,14.0,,");
    ShowNmea();
    EXPECT_EQ(Text(position->UTCLabel), "07:08:09");
    EXPECT_EQ(Text(position->AltLabel), "-0003.50");
    EXPECT_EQ(Text(position->HDOPLabel), "1.1");

    // Once a GNS sentence has been accepted, a newer GGA is not the source.
    Nmea("$GPGGA,101112.00,5500.00000,N,03700.00000,E,1,08,0.9,152.37,M,14.0,M,,");
    ShowNmea();
    EXPECT_EQ(Text(position->UTCLabel), "07:08:09");
    // Date, speed and course always come from RMC.
    EXPECT_EQ(Text(position->DateLabel), "23.03.94");
    // 10 knots are 18.52 km/h.
    EXPECT_EQ(Text(position->SpeedLabel), "018.5 km/h");
    EXPECT_EQ(Text(position->CourseLabel), "123.4 \xB0");
}

TEST_F(PositionForm, NmeaLatitudeAndLongitude)
{
    Nmea("$GPGGA,123456.00,5546.12345,S,03732.50000,W,1,08,0.9,152.37,M,14.0,M,,");
    ShowNmea();
    // An NMEA angle holds whole degrees followed by minutes: 5546.12345 is 55 degrees and 46.12345
    // minutes, so the minutes are divided by 60 before the degrees are added. The minus sign
    // stands for S.
    const double lat = -((46.12345 * (1.0 / 60) + 55) * (1.0 / 180) * pi);
    const double lon = -((32.5 * (1.0 / 60) + 37) * (1.0 / 180) * pi);
    EXPECT_EQ(Text(position->LatLabel), LatitudeText(lat).view());
    EXPECT_EQ(Text(position->LonLabel), LongitudeText(lon).view());
    EXPECT_EQ(Text(position->UTCLabel), "12:34:56");

    // Only an exact "S" or "W" turns the sign.
    Nmea("$GPGGA,123456.00,5546.12345,SS,03732.50000,w,1,08,0.9,152.37,M,14.0,M,,");
    ShowNmea();
    EXPECT_EQ(Text(position->LatLabel).back(), 'N');
    EXPECT_EQ(Text(position->LonLabel).back(), 'E');
}

TEST_F(PositionForm, NmeaMissingFieldsGiveZerosAndSeparators)
{
    // A bare sentence name is still accepted as a GGA and becomes the source, with every field
    // empty. The clock and date are built from pieces of text, so only their separators are left,
    // while the numeric fields read as zero.
    Nmea("$GPGGA");
    ShowNmea();
    EXPECT_EQ(Text(position->UTCLabel), "::");
    // The date comes from RMC, and none has been received in this test.
    EXPECT_EQ(Text(position->DateLabel), "..");
    EXPECT_EQ(Text(position->LatLabel), LatitudeText(0).view());
    EXPECT_EQ(Text(position->LonLabel), LongitudeText(0).view());
    EXPECT_EQ(Text(position->AltLabel), "+0000.00");
    EXPECT_EQ(Text(position->SpeedLabel), "000.0 km/h");
    EXPECT_EQ(Text(position->rms2DLabel), "0.0"); // no PORZD yet
    EXPECT_EQ(Text(position->StatusLabel), "OLD"); // quality 0
}

struct QualityCase {
    const char *quality;
    const char *gsaMode;
    const char *text;
    bool red;
};

class GgaQuality : public PositionForm, public testing::WithParamInterface<QualityCase> {};

TEST_P(GgaQuality, GivesTheStatus)
{
    const QualityCase c = GetParam();
    // The GSA mode chooses between 2D and 3D. Only "2" gives 2D; with "1" the status is still 3D.
    Nmea(std::string("$GPGSA,A,") + c.gsaMode + ",05,12,,,,,,,,,,,1.8,1.0,1.5");
    Nmea(std::string("$GPGGA,123456.00,5546.12345,N,03732.50000,E,") + c.quality + ",08,0.9,152.37,M,14.0,M,,");
    // A valid RMC arrives last, yet a GGA quality of 0 must still show OLD: neither a newer
    // sentence nor the A status of the RMC overrides the GGA.
    Nmea("$GPRMC,123456.00,A,5546.12345,N,03732.50000,E,0.0,0.0,230394,,,A");
    ShowNmea();
    EXPECT_EQ(Text(position->StatusLabel), c.text);
    EXPECT_EQ(Ink(position->StatusLabel), c.red ? red : black);
}

// Quality 6 gives OLD here because the fixture sets measuredOnly; the dead reckoning test covers
// the other setting. "1x" must not be read as 1: the whole field has to be a number, otherwise it
// counts as quality 0.
INSTANTIATE_TEST_SUITE_P(
    States, GgaQuality,
    testing::Values(QualityCase{"0", "3", "OLD", true}, QualityCase{"1", "3", "3D", false},
                    QualityCase{"1", "2", "2D", false}, QualityCase{"1", "1", "3D", false},
                    QualityCase{"2", "3", "3D diff", false}, QualityCase{"2", "2", "2D diff", false},
                    QualityCase{"3", "3", "Undef", true}, QualityCase{"4", "3", "RTK fix", false},
                    QualityCase{"5", "3", "RTK flt", false}, QualityCase{"6", "3", "OLD", true},
                    QualityCase{"7", "3", "Undef", true}, QualityCase{"8", "3", "Undef", true},
                    // A damaged quality is no quality: no valid solution.
                    QualityCase{"-1", "3", "OLD", true}, QualityCase{"", "3", "OLD", true},
                    QualityCase{"1x", "3", "OLD", true}));

TEST_F(PositionForm, DeadReckoningFollowsTheObsCheckBox)
{
    Nmea("$GPGGA,123456.00,5546.12345,N,03732.50000,E,6,08,0.9,152.37,M,14.0,M,,");
    // No new sentence is sent between the two ShowNmea() calls. The same stored GGA gives DR or
    // OLD by this setting alone, and both are red.
    filters.measuredOnly = false;
    ShowNmea();
    EXPECT_EQ(Text(position->StatusLabel), "DR");
    EXPECT_EQ(Ink(position->StatusLabel), red);
    filters.measuredOnly = true;
    ShowNmea();
    EXPECT_EQ(Text(position->StatusLabel), "OLD");
    EXPECT_EQ(Ink(position->StatusLabel), red);
}

struct ModeCase {
    const char *mode;
    const char *text;
};

class GnsMode : public PositionForm, public testing::WithParamInterface<ModeCase> {};

TEST_P(GnsMode, GivesTheState)
{
    Nmea("$GNGSA,A,3,05,12,,,,,,,,,,,1.8,1.0,1.5");
    Nmea(std::string("$GNGNS,123456.00,5546.12345,N,03732.50000,E,") + GetParam().mode + ",12,1.1,152.37,14.0,,");
    ShowNmea();
    EXPECT_EQ(Text(position->StatusLabel), GetParam().text);
}

// Only the first two letters count, as "NNA" gives OLD although its third is A. A D in either
// place gives "3D diff", even beside an A or N; failing that, an A in either place gives 3D. An
// empty or one-letter field must be handled too.
INSTANTIATE_TEST_SUITE_P(Modes, GnsMode,
                         testing::Values(ModeCase{"AD", "3D diff"}, ModeCase{"DA", "3D diff"}, ModeCase{"DN", "3D diff"},
                                         ModeCase{"AN", "3D"}, ModeCase{"NA", "3D"}, ModeCase{"A", "3D"},
                                         ModeCase{"NN", "OLD"}, ModeCase{"", "OLD"}, ModeCase{"NNA", "OLD"},
                                         ModeCase{"ANNN", "3D"}, ModeCase{"NDNN", "3D diff"}));

TEST_F(PositionForm, NmeaRmcAlone)
{
    // With status V the solution is invalid although the position fields are filled.
    Nmea("$GPRMC,123456.00,V,5546.12345,N,03732.50000,E,0.0,0.0,230394,,,N");
    ShowNmea();
    EXPECT_EQ(Text(position->StatusLabel), "OLD");
    EXPECT_EQ(Text(position->HDOPLabel), "0.0"); // no GSA yet, RMC leaves it

    Nmea("$GPGSA,A,2,05,12,,,,,,,,,,,1.8,2.5,3.5");
    Nmea("$GPRMC,123456.00,A,5546.12345,N,03732.50000,E,0.0,0.0,230394,,,A");
    ShowNmea();
    EXPECT_EQ(Text(position->StatusLabel), "2D");
    EXPECT_EQ(Ink(position->StatusLabel), black);
    EXPECT_EQ(Text(position->AltLabel), "+0000.00");
    EXPECT_EQ(Text(position->HDOPLabel), "2.5");
    EXPECT_EQ(Text(position->VDOPLabel), "3.5");
    EXPECT_EQ(Text(position->LatLabel), LatitudeText((46.12345 * (1.0 / 60) + 55) * (1.0 / 180) * pi).view());

    // A new GSA alone is enough to turn 2D into 3D, because each ShowNmea() builds the solution
    // again from all sentences kept, with the RMC unchanged.
    Nmea("$GPGSA,A,3,05,12,,,,,,,,,,,1.8,2.5,3.5");
    ShowNmea();
    EXPECT_EQ(Text(position->StatusLabel), "3D");
}

TEST_F(PositionForm, NmeaGsaDilutionsWithLimit999)
{
    Nmea("$GPRMC,123456.00,A,5546.12345,N,03732.50000,E,0.0,0.0,230394,,,A");
    // The dilutions of GSA have a higher limit than the 99.9 of GGA: 999 is still shown, while
    // 1000 gives stars.
    Nmea("$GPGSA,A,3,05,12,,,,,,,,,,,1.8,1500,1000");
    ShowNmea();
    EXPECT_EQ(Text(position->HDOPLabel), "****");
    EXPECT_EQ(Text(position->VDOPLabel), "****");
    Nmea("$GPGSA,A,3,05,12,,,,,,,,,,,1.8,999,999.0");
    ShowNmea();
    EXPECT_EQ(Text(position->HDOPLabel), "999.0");
    EXPECT_EQ(Text(position->VDOPLabel), "999.0");

    // Once a GGA has been accepted, the GSA never changes HDOPLabel.
    Nmea("$GPGGA,123456.00,5546.12345,N,03732.50000,E,1,08,0.7,152.37,M,14.0,M,,");
    Nmea("$GPGSA,A,3,05,12,,,,,,,,,,,1.8,5.5,6.5");
    ShowNmea();
    EXPECT_EQ(Text(position->HDOPLabel), "0.7");
    // VDOP still follows the newest GSA, so the two dilutions on show can come from different
    // sentences.
    EXPECT_EQ(Text(position->VDOPLabel), "6.5");
}

TEST_F(PositionForm, NmeaGgaHdopAgainst99_9AsA32BitValue)
{
    const struct {
        const char *field;
        // An empty or unreadable field counts as zero, not as a value over the limit. The text
        // 99.9 gives stars for the same reason as in BINR: stored in 32 bits it lies slightly
        // above the limit.
        const char *text;
    } cases[] = {{"99.8", "99.8"}, {"99.9", "****"}, {"100", "****"}, {"", "0.0"}, {"abc", "0.0"}};
    for (const auto &c : cases) {
        Nmea(std::string("$GPGGA,123456.00,5546.12345,N,03732.50000,E,1,08,") + c.field + ",152.37,M,14.0,M,,");
        ShowNmea();
        EXPECT_EQ(Text(position->HDOPLabel), c.text) << c.field;
    }
}

TEST_F(PositionForm, NmeaRmsFromPorzd)
{
    Nmea("$GPGGA,123456.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,");
    ShowNmea();
    EXPECT_EQ(Text(position->rms2DLabel), "0.0");
    // Here 999.9 is still shown, unlike the 32-bit BINR value of the same size; stars begin with
    // 1000.0 in these cases. An empty field takes the label back to 0.0 and does not leave the
    // last error standing.
    const struct {
        const char *field;
        const char *text;
    } cases[] = {{"999.9", "999.9"}, {"1000.0", "****"}, {"2.54", "2.5"}, {"2.56", "2.6"}, {"", "0.0"}};
    for (const auto &c : cases) {
        Nmea(std::string("$PORZD,A,") + c.field);
        ShowNmea();
        EXPECT_EQ(Text(position->rms2DLabel), c.text) << c.field;
    }
}

TEST_F(PositionForm, NmeaSpeedFromKnotsAndCourse)
{
    const struct {
        const char *knots, *course;
        const char *speed, *courseText;
    } cases[] = {{"10.0", "123.4", "018.5 km/h", "123.4 \xB0"},
                 {"0", "0", "000.0 km/h", "000.0 \xB0"},
                 {"", "", "000.0 km/h", "000.0 \xB0"},
                 {"1000", "5.55", "1852.0 km/h", "005.6 \xB0"}};
    for (const auto &c : cases) {
        Nmea(std::string("$GPRMC,123456.00,A,5546.12345,N,03732.50000,E,") + c.knots + "," + c.course + ",230394,,,A");
        ShowNmea();
        EXPECT_EQ(Text(position->SpeedLabel), c.speed) << c.knots;
        EXPECT_EQ(Text(position->CourseLabel), c.courseText) << c.course;
    }
}

TEST_F(PositionForm, NmeaSatelliteCountsComeFromTheGsaSentences)
{
    Nmea("$GPGGA,123456.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,");
    ShowNmea();
    // The GGA reports 08 satellites in all, but that field fills none of the counts.
    EXPECT_EQ(Text(position->GPSLabel), "0");
    EXPECT_EQ(Text(position->GLNLabel), "0");

    // The GSA sentences of one epoch, BeiDou's by its talker and by its
    // system identifier.
    Nmea("$GPGSA,A,3,05,12,17,,,,,,,,,,1.8,1.0,1.5");
    Nmea("$GLGSA,A,3,70,65,,,,,,,,,,,1.8,1.0,1.5");
    Nmea("$BDGSA,A,3,08,13,,,,,,,,,,,1.8,1.0,1.5");
    // The last field, 4, names BeiDou for a talker that stands for mixed systems. Its one
    // satellite joins the two of the BDGSA sentence, which makes the 3 expected below.
    Nmea("$GNGSA,A,3,21,,,,,,,,,,,,1.8,1.0,1.5,4");
    ShowNmea();
    EXPECT_EQ(Text(position->GPSLabel), "3");
    EXPECT_EQ(Text(position->GLNLabel), "2");
    EXPECT_EQ(Text(position->GLLLabel), "0");
    EXPECT_EQ(Text(position->BDSLabel), "3");

    // A new stream knows no satellites.
    state.Reset();
    ShowNmea();
    EXPECT_EQ(Text(position->GPSLabel), "0");
    EXPECT_EQ(Text(position->GLNLabel), "0");
    EXPECT_EQ(Text(position->BDSLabel), "0");
}

TEST_F(PositionForm, NmeaUpdateWithoutAnySentence)
{
    // RMC alone, empty: its status is not "V", so state 1.
    ShowNmea();
    EXPECT_EQ(Text(position->UTCLabel), "::");
    EXPECT_EQ(Text(position->StatusLabel), "3D");
    EXPECT_EQ(Ink(position->StatusLabel), black);
    EXPECT_EQ(Text(position->HDOPLabel), "0.0");
}

// The labels are written for the frames that are painted: of the solutions
// that come between two, only the newest.
TEST_F(PositionForm, LabelsShowTheNewestSolutionAtTheNextRepaint)
{
    // Clears any paint left over from building the window, so that the pending flag seen later can
    // come only from the loop.
    position->RepaintIfPending();
    EXPECT_FALSE(position->PaintPending());
    BinrPvtVector pvt = Pvt();
    for (double height : {1.0, 2.0, 3.0}) {
        pvt.SetHeight(height);
        ByteStream bytes;
        AppendFrame(bytes, pvt);
        Push(decoders->binr, bytes);
        // Calls the window directly and not through the fixture's Show(), which would repaint each
        // time and hide what is tested.
        position->Show(SolutionFromBinr(decoders->binr));
    }
    EXPECT_TRUE(position->PaintPending());
    // Three solutions have been handed over and none has reached the label, which still has its
    // start text.
    EXPECT_EQ(Text(position->AltLabel), "+0000.00");
    position->RepaintIfPending();
    EXPECT_EQ(Text(position->AltLabel), "+0003.00");
}

// --- The alert, with the whole program ------------------------------------------

class PositionAlert : public ProgramTest {
protected:
    // Separate from the decoders of the program: except in the dispatch test, solutions are built
    // here and handed straight to the program's own window.
    std::unique_ptr<ScratchDecoders> decoders = std::make_unique<ScratchDecoders>();
    // Reaches the window through the program, so each test calls Start() first.
    TPositionForm &Position() { return *program->windows.PositionForm; }

    void Show(const Solution &solution)
    {
        Position().Show(solution);
        Position().RepaintIfPending();
    }

    void BinrStatus(uint8_t status)
    {
        // Only the status is set. The alert depends on it and not on the position, which stays as
        // the record's constructor leaves it.
        BinrPvtVector pvt;
        pvt.SetNavStatus(status);
        ByteStream bytes;
        AppendFrame(bytes, pvt);
        Push(decoders->binr, bytes);
        Show(SolutionFromBinr(decoders->binr));
    }

    void Binr2Status(uint8_t status)
    {
        Binr2Pvt pvt;
        pvt.SetStatusFlags(status);
        ByteStream bytes;
        AppendFrame(bytes, pvt);
        Push(decoders->binr2, bytes);
        Show(SolutionFromBinr2(decoders->binr2));
    }

    // Sends just a GGA, so the quality alone decides the status word and the tone. The used
    // satellites come from the running recorder's state.
    void Gga(const char *quality)
    {
        const std::string line =
            std::string("$GPGGA,123456.00,5546.12345,N,03732.50000,E,") + quality + ",08,0.9,152.37,M,14.0,M,,\r\n";
        for (char c : line)
            decoders->nmea.PushByte(uint8_t(c));
        Show(SolutionFromNmea(decoders->nmea, Rec().State().Used()));
    }
};

TEST_F(PositionAlert, SoundsForOldOnlyWhileSoundIsOn)
{
    Start();
    // The window must still show OLD with the sound off; only the tone and its counter are held
    // back.
    Rec().SetSoundEnabled(false);
    BinrStatus(0x00);
    EXPECT_EQ(Text(Position().StatusLabel), "OLD");
    EXPECT_EQ(Position().AlertCount, 0u);

    Rec().SetSoundEnabled(true);
    BinrStatus(0x00);
    EXPECT_EQ(Position().AlertCount, 1u);
    BinrStatus(0x08);
    EXPECT_EQ(Position().AlertCount, 2u); // on every update that shows OLD
    BinrStatus(0x01);
    BinrStatus(0x21);
    EXPECT_EQ(Position().AlertCount, 2u);
    // The counter is shared by the protocols, so an OLD from BINR2 adds to the two counted for
    // BINR.
    Binr2Status(0x20);
    EXPECT_EQ(Position().AlertCount, 3u);
    Binr2Status(0x01);
    EXPECT_EQ(Position().AlertCount, 3u);
}

TEST_F(PositionAlert, NmeaStateZeroSoundsAndDeadReckoningNever)
{
    Start();
    Rec().SetSoundEnabled(true);
    Gga("0");
    EXPECT_EQ(Position().AlertCount, 1u);
    Gga("6"); // red OLD or DR, never a tone
    // Which of the two words appears depends on the program's filter setting, which this test does
    // not set, so both are accepted.
    const std::string word = Text(Position().StatusLabel);
    EXPECT_TRUE(word == "OLD" || word == "DR") << word;
    EXPECT_EQ(Ink(Position().StatusLabel), red);
    // Quality 3 shows Undef in red, so red ink alone does not mean a tone.
    Gga("3");
    Gga("1");
    EXPECT_EQ(Position().AlertCount, 1u);
    Rec().SetSoundEnabled(false);
    Gga("0");
    EXPECT_EQ(Position().AlertCount, 1u);
}

TEST_F(PositionAlert, TheDispatchUpdatesThroughThePositionCheckBox)
{
    TMainForm &main = Start();
    HoldPlayback(Protocol::Nmea);
    // The click turns updates of the window on. It has to come before the data, since the test
    // expects only sentences received while the box is checked to reach the window.
    main.PositionCheckBox->click();
    const std::string text = "$GPGGA,010203.00,5546.12345,N,03732.50000,E,2,08,0.9,152.37,M,14.0,M,,\r\n";
    // The bytes take the whole way here: the recorder decodes them and the dispatch passes the
    // solution to the window, with no call to the window's Show() in the test.
    Rec().ReceiveData(reinterpret_cast<const uint8_t *>(text.data()), int32_t(text.size()));
    Position().RepaintIfPending();
    EXPECT_EQ(Text(Position().UTCLabel), "01:02:03");
    EXPECT_EQ(Text(Position().StatusLabel), "3D diff");

    // Without the check box the window keeps what it shows.
    main.PositionCheckBox->click();
    const std::string later = "$GPGGA,040506.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,\r\n";
    Rec().ReceiveData(reinterpret_cast<const uint8_t *>(later.data()), int32_t(later.size()));
    // The repaint is asked for again so that a solution wrongly passed on would show as 04:05:06
    // and not stay hidden as a pending paint.
    Position().RepaintIfPending();
    EXPECT_EQ(Text(Position().UTCLabel), "01:02:03");
    Rec().Stop();
}

} // namespace
