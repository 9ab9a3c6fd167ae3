// The statistics window: its filters and counters over tables of solutions
// of each protocol, the running figures it shows, and the hand-over of
// accepted solutions to the visual plot.

#include "coord_time_text.h"
#include "scratch_decoders.h"
#include "frame_encoders.h"
#include "local_offset.h"
#include "profile_form.h"
#include "program_fixture.h"
#include "statistic_form.h"
#include "visual_form.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Latin-1 keeps each character one byte, so the degree sign of a latitude or longitude label
// compares as the single byte 0xB0. UTF-8 would give two bytes and fail the comparison.
std::string Text(const QLabel *label) { return label->text().toLatin1().toStdString(); }

// Each test feeds encoded messages to the decoders, turns their state into one solution, gives
// that to the window's Take and reads the labels back. The labels lag behind Take until
// RepaintIfPending runs, so read them through Counters or after an explicit repaint.
class StatisticForm : public ProgramTest {
protected:
    // The decoders live as long as the test and keep what earlier messages told them. A test that
    // runs several cases must overwrite that state with full messages or reset the decoder.
    std::unique_ptr<ScratchDecoders> decoders = std::make_unique<ScratchDecoders>();
    TStatisticForm *statistic = nullptr;

    // The windows are reached through the started program, so Start has to come before the pointer
    // is read. The click then switches the statistics on, so a further click in a test switches
    // them off.
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
        statistic = program->windows.StatisticForm;
        Main().StatisticCheckBox->click();
    }

    // One call is one solution: the three frames are all decoded before Take is called once. Each
    // call sends all three messages, so DOPs and status flags of an earlier call are replaced.
    void Binr(const BinrPvtVector &pvt, const BinrDopAndCounts &dop, uint8_t statusFlags = 0)
    {
        BinrSolutionStatus status;
        status.SetStatusFlags(statusFlags);
        ByteStream bytes;
        AppendFrame(bytes, dop);
        AppendFrame(bytes, status);
        AppendFrame(bytes, pvt);
        for (uint8_t b : bytes)
            decoders->binr.PushByte(b);
        statistic->Take(SolutionFromBinr(decoders->binr));
    }

    // One message is enough here, as the Binr2 solution message carries its own status flags and
    // HDOP.
    void Binr2(const Binr2Pvt &pvt)
    {
        ByteStream bytes;
        AppendFrame(bytes, pvt);
        for (uint8_t b : bytes)
            decoders->binr2.PushByte(b);
        statistic->Take(SolutionFromBinr2(decoders->binr2));
    }

    // However many sentences are passed, Take runs once after the last, so they count as one
    // solution. The decoder is not reset here: a GGA from an earlier call can still lend its
    // height to a later RMC.
    void Nmea(const std::vector<std::string> &sentences)
    {
        for (const std::string &sentence : sentences)
            for (char c : sentence + "\r\n")
                decoders->nmea.PushByte(uint8_t(c));
        statistic->Take(SolutionFromNmea(decoders->nmea, Rec().State().Used()));
    }

    // The limits go in as text, the way a user types them, so a case can also enter something that
    // is no number. A limit of "0.0" means no limit: the "no limits" case passes with DOPs of 9.9.
    void SetFilters(const char *hdop, const char *vdop, bool diff, bool obs, bool threeD)
    {
        statistic->HDOPEdit->setText(hdop);
        statistic->VDOPEdit->setText(vdop);
        statistic->DiffCheckBox->setChecked(diff);
        statistic->ObsCheckBox->setChecked(obs);
        statistic->_3DCheckBox->setChecked(threeD);
    }

    // The counters as the window shows them after the next repaint.
    std::vector<std::string> Counters()
    {
        statistic->RepaintIfPending();
        return {Text(statistic->NLabel), Text(statistic->NallLabel), Text(statistic->NanomLabel)};
    }

    // Latitude and longitude are in radians: 0.9734 is about 55.77 degrees and 0.6551 about 37.53,
    // close to the position in the NMEA sentences below. Tests that need another place or height
    // overwrite these after the call.
    static BinrPvtVector BinrSolution(uint8_t navStatus, double speedNorth = 0, double speedEast = 0)
    {
        BinrPvtVector pvt;
        pvt.SetLatitude(0.9734);
        pvt.SetLongitude(0.6551);
        pvt.SetHeight(152.37);
        pvt.SetVelocityNorth(speedNorth);
        pvt.SetVelocityEast(speedEast);
        pvt.SetNavStatus(navStatus);
        return pvt;
    }

    static BinrDopAndCounts Dops(float hdop, float vdop)
    {
        BinrDopAndCounts dop;
        dop.SetHdop(hdop);
        dop.SetVdop(vdop);
        return dop;
    }
};

// --- Filters and counters --------------------------------------------------

struct BinrFilterCase {
    const char *name;
    uint8_t navStatus;
    float hdop, vdop;
    // Texts typed into the limit boxes, not numbers, so that a blank entry can be a case.
    const char *hdopEdit, *vdopEdit;
    bool diff, threeD;
    uint8_t statusFlags; // of the solution status message
    // Decides the expected N alone; Nall is expected to be 1 whether or not the filters let the
    // solution through.
    bool accepted;
};

TEST_F(StatisticForm, BinrFilters)
{
    // The value 1.1f is slightly more than the double 1.1 (about 1.10000002), so the "as typed,
    // 32-bit" row passes only if the typed limit is rounded to 32 bits before comparing. The
    // second row shows that an anomaly is counted even when there is no solution to accept.
    const BinrFilterCase cases[] = {
        {"no solution", 0x00, 1, 1, "0.0", "0.0", false, false, 0, false},
        {"no solution, anomaly", 0x00, 1, 1, "0.0", "0.0", false, false, 0x80, false},
        {"no limits", 0x01, 9.9f, 9.9f, "0.0", "0.0", false, false, 0, true},
        {"HDOP at the limit", 0x01, 1.5f, 1, "1.5", "0.0", false, false, 0, true},
        {"HDOP above the limit", 0x01, 1.6f, 1, "1.5", "0.0", false, false, 0, false},
        {"HDOP as typed, 32-bit", 0x01, 1.1f, 1, "1.1", "0.0", false, false, 0, true},
        {"VDOP above the limit", 0x01, 1, 2.1f, "0.0", "2.0", false, false, 0, false},
        {"DIFF wanted, none", 0x01, 1, 1, "0.0", "0.0", true, false, 0, false},
        {"DIFF wanted, given", 0x09, 1, 1, "0.0", "0.0", true, false, 0x80, true},
        {"3D wanted, 2D", 0x03, 1, 1, "0.0", "0.0", false, true, 0, false},
        {"3D wanted, corrections", 0x21, 1, 1, "0.0", "0.0", false, true, 0, false},
        {"3D wanted, 3D", 0x01, 1, 1, "0.0", "0.0", false, true, 0, true},
        {"blank limit rejects", 0x01, 1, 1, "  .", "0.0", false, false, 0, false},
    };
    for (const BinrFilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        Main().StatisticCheckBox->click(); // off and on: a reset
        Main().StatisticCheckBox->click();
        // OBS stays checked in all rows, so the accepted ones also show that this box does not
        // turn away an ordinary BINR solution.
        SetFilters(c.hdopEdit, c.vdopEdit, c.diff, true, c.threeD);
        Binr(BinrSolution(c.navStatus), Dops(c.hdop, c.vdop), c.statusFlags);
        // The anomaly flag comes from the separate status message and is expected in Nanom
        // whatever the filters decide.
        const std::string anomalies = c.statusFlags & 0x80 ? "1" : "0";
        EXPECT_EQ(Counters(), (std::vector<std::string>{c.accepted ? "1" : "0", "1", anomalies}));
    }
}

struct Binr2FilterCase {
    const char *name;
    // Solution type and anomaly share this one word, unlike BINR, where they come from two
    // messages.
    uint32_t status;
    // In tenths: 15 stands for an HDOP of 1.5.
    uint8_t hdop;
    const char *hdopEdit;
    bool diff, threeD;
    bool accepted;
};

TEST_F(StatisticForm, Binr2FiltersReadTenths)
{
    // Against a limit of "1.5", 15 reads as 1.5 and passes because the limit itself is allowed,
    // while 16 reads as 1.6 and is rejected. Comparing the raw 15 with 1.5 would reject both.
    const Binr2FilterCase cases[] = {
        {"no solution, anomaly", 0x80, 10, "0.0", false, false, false},
        {"HDOP 1.5 at the limit", 0x01, 15, "1.5", false, false, true},
        {"HDOP 1.6 above it", 0x01, 16, "1.5", false, false, false},
        {"DIFF wanted, given", 0x09, 10, "0.0", true, false, true},
        {"DIFF wanted, none", 0x01, 10, "0.0", true, false, false},
        {"3D wanted, 1D", 0x05, 10, "0.0", false, true, false},
        {"3D wanted, 2D", 0x03, 10, "0.0", false, true, false},
    };
    for (const Binr2FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        statistic->ResetStatistics();
        // The VDOP limit stays off, as the cases give no VDOP.
        SetFilters(c.hdopEdit, "0.0", c.diff, true, c.threeD);
        Binr2Pvt pvt;
        pvt.SetStatusFlags(c.status);
        pvt.SetHdop(c.hdop);
        Binr2(pvt);
        const std::string anomalies = c.status & 0x80 ? "1" : "0";
        EXPECT_EQ(Counters(), (std::vector<std::string>{c.accepted ? "1" : "0", "1", anomalies}));
    }
}

struct NmeaFilterCase {
    const char *name;
    // All the sentences of a row together make up one solution.
    std::vector<std::string> sentences;
    const char *hdopEdit, *vdopEdit;
    bool diff, obs, threeD;
    bool accepted;
};

// A valid fix with position, speed and date but no height; tests that need a height add a GGA. The
// sentences here end without a checksum, and the accepted cases rely on the decoder taking them
// so.
const std::string Rmc = "$GPRMC,010203.00,A,5546.12345,N,03732.50000,E,10.0,123.4,230394,,,A";
// The quality digit is what the DIFF and OBS cases vary. GGA has no VDOP field, so a case about
// VDOP or 2D against 3D needs a GSA as well.
std::string Gga(int quality, const char *hdop = "0.9")
{
    return "$GPGGA,010203.00,5546.12345,N,03732.50000,E," + std::to_string(quality) + ",08," + hdop +
           ",152.37,M,14.0,M,,";
}
// The mode digit is 2 for a 2D fix and 3 for a 3D one. PDOP is fixed at 1.8, above the 1.5 limit
// some cases type, so reading the wrong DOP field would show up as a rejection.
std::string Gsa(int mode, const char *hdop, const char *vdop)
{
    return "$GPGSA,A," + std::to_string(mode) + ",01,02,03,04,,,,,,,,,1.8," + hdop + "," + vdop;
}

TEST_F(StatisticForm, NmeaFilters)
{
    // Quality 6 (estimated) and 8 (simulated) are solutions that the OBS box turns away; with the
    // box clear, the same estimated fix counts. Quality 4, an RTK fix, satisfies DIFF.
    const NmeaFilterCase cases[] = {
        {"quality 0", {Rmc, Gga(0)}, "0.0", "0.0", false, false, false, false},
        {"no limits, all clear", {Rmc, Gga(1)}, "0.0", "0.0", false, false, false, true},
        {"estimated, OBS on", {Rmc, Gga(6)}, "0.0", "0.0", false, true, false, false},
        {"simulated, OBS on", {Rmc, Gga(8)}, "0.0", "0.0", false, true, false, false},
        {"estimated, OBS off", {Rmc, Gga(6)}, "0.0", "0.0", false, false, false, true},
        {"DIFF wanted, plain fix", {Rmc, Gga(1)}, "0.0", "0.0", true, false, false, false},
        {"DIFF wanted, RTK fix", {Rmc, Gga(4)}, "0.0", "0.0", true, false, false, true},
        {"GGA HDOP above the limit", {Rmc, Gga(1, "1.6")}, "1.5", "0.0", false, false, false, false},
        {"GSA VDOP above the limit", {Rmc, Gsa(3, "0.9", "2.1"), Gga(1)}, "0.0", "2.0", false, false, false, false},
        {"3D wanted, GSA 2D", {Rmc, Gsa(2, "0.9", "1.0"), Gga(1)}, "0.0", "0.0", false, false, true, false},
    };
    for (const NmeaFilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, DOPs, fix mode or quality left by the row before could decide the result
        // of this one.
        decoders->nmea.Reset();
        statistic->ResetStatistics();
        SetFilters(c.hdopEdit, c.vdopEdit, c.diff, c.obs, c.threeD);
        Nmea(c.sentences);
        EXPECT_EQ(Counters(), (std::vector<std::string>{c.accepted ? "1" : "0", "1", "0"}));
    }
}

TEST_F(StatisticForm, NmeaSourcesWithoutGga)
{
    struct Case {
        const char *name;
        std::vector<std::string> sentences;
        const char *hdopEdit;
        bool diff;
        bool accepted;
    };
    // With no GGA the verdict rests on other fields: the status letter of RMC, with HDOP taken
    // from a GSA, or the mode letters of GNS. "AD" passes DIFF though only one of its two systems
    // is differential, "AA" does not, and "NN" is no fix.
    const Case cases[] = {
        {"RMC void", {"$GPRMC,010203.00,V,5546.12345,N,03732.50000,E,0.0,0.0,230394,,,N"}, "0.0", false, false},
        {"RMC valid, GSA HDOP within", {Gsa(3, "1.2", "1.0"), Rmc}, "1.5", false, true},
        {"RMC valid, GSA HDOP above", {Gsa(3, "1.8", "1.0"), Rmc}, "1.5", false, false},
        {"GNS differential",
         {"$GNGNS,010203.00,5546.12345,N,03732.50000,E,AD,12,0.8,152.4,14.0,,"}, "0.0", true, true},
        {"GNS autonomous, DIFF wanted",
         {"$GNGNS,010203.00,5546.12345,N,03732.50000,E,AA,12,0.8,152.4,14.0,,"}, "0.0", true, false},
        {"GNS no fix", {"$GNGNS,010203.00,5546.12345,N,03732.50000,E,NN,12,0.8,152.4,14.0,,"}, "0.0", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        decoders->nmea.Reset();
        statistic->ResetStatistics();
        SetFilters(c.hdopEdit, "0.0", c.diff, true, false);
        Nmea(c.sentences);
        EXPECT_EQ(Counters(), (std::vector<std::string>{c.accepted ? "1" : "0", "1", "0"}));
    }
}

// --- Figures -----------------------------------------------------------------

// The running figures, worked out here from their definition: each
// deviation taken once from the mean that includes its solution.
struct Expected {
    int n = 0;
    // The first three are running means; the other four are mean squares, so a test takes the root
    // before comparing with a label.
    double b = 0, l = 0, h = 0, north = 0, east = 0, up = 0, speed = 0;

    // Takes radians, metres and metres per second. The means move first and the deviation is then
    // taken from the new mean, so a first solution adds 0. Heights 152.37 and 150.10 give a mean
    // of 151.235, a deviation of -1.135 and a mean square of 1.288225 / 2, about 0.644. Earlier
    // deviations are not worked out again when the mean moves.
    void Add(double lat, double lon, double height, double v)
    {
        const double e2 = 0.00669437999, a = 6378137;
        const double w = std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
        // Metres per radian of latitude, and below of longitude, on the ellipsoid at this
        // solution's own latitude and height. They turn the angular deviations into metres.
        const double rn = a * (1 - e2) / (w * w * w) + height;
        const double re = std::cos(lat) * (a / w + height);
        ++n;
        b += (lat - b) / n;
        l += (lon - l) / n;
        h += (height - h) / n;
        // Relies on n already counting the new solution: the old mean weighs n - 1 and the new
        // term 1.
        auto mean = [this](double &m, double term) { m = (m * (n - 1) + term) / n; };
        mean(north, std::pow((lat - b) * rn, 2));
        mean(east, std::pow((lon - l) * re, 2));
        mean(up, std::pow(height - h, 2));
        // Speed is squared as it is, not as a deviation from a mean speed, so its figure is the
        // rms about zero.
        mean(speed, v * v);
    }
};

std::string Fixed3(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

TEST_F(StatisticForm, ShowsRunningMeanAndRms)
{
    struct Fix {
        double lat, lon, h, vn, ve;
    };
    // The positions differ by a few 1e-7 radians; 3e-7 of latitude is about 1.9 m, enough to show
    // in three decimals.
    const Fix fixes[] = {
        {0.9734, 0.6551, 152.37, 0.3, 0.4},
        {0.9734003, 0.6550995, 150.10, -0.1, 0.2},
        {0.9733996, 0.6551008, 155.00, 0.0, 0.0},
        {0.9734001, 0.6551002, 149.25, 1.2, -0.5},
    };
    Expected expected;
    for (const Fix &f : fixes) {
        BinrPvtVector pvt = BinrSolution(0x01, f.vn, f.ve);
        pvt.SetLatitude(f.lat);
        pvt.SetLongitude(f.lon);
        pvt.SetHeight(f.h);
        Binr(pvt, Dops(1, 1));
        // The window has to combine both velocity components: 0.3 and 0.4 make a speed of 0.5.
        expected.Add(f.lat, f.lon, f.h, std::hypot(f.vn, f.ve));
    }
    statistic->RepaintIfPending();
    EXPECT_EQ(Text(statistic->NLabel), "4");
    // North and east mean squares are added before the root, which gives one horizontal figure.
    EXPECT_EQ(Text(statistic->rms2DLabel), Fixed3(std::sqrt(expected.north + expected.east)));
    EXPECT_EQ(Text(statistic->rmsHLabel), Fixed3(std::sqrt(expected.up)));
    EXPECT_EQ(Text(statistic->rmsVLabel), Fixed3(std::sqrt(expected.speed)));
    EXPECT_EQ(Text(statistic->LatLabel), LatitudeText(expected.b).c_str());
    EXPECT_EQ(Text(statistic->LonLabel), LongitudeText(expected.l).c_str());
    char height[32];
    // A sign and zeros up to eight characters: the mean of these four heights, 151.68, reads
    // "+0151.68".
    std::snprintf(height, sizeof height, "%+08.2f", expected.h);
    EXPECT_EQ(Text(statistic->AltLabel), height);
    EXPECT_NEAR(Session().Tracker().Figures().meanHeight, expected.h, 1e-9);
}

// The percentile figures of the kept positions: about the reference point
// with "REF", else about the mean; the last `maxPoints` of them once the
// kept positions wrap; worked out again when the reference moves; start
// texts after a reset.
TEST_F(StatisticForm, PercentilesAboutMeanOrReferenceOverTheKeptPositions)
{
    const GeodeticPoint reference{0.9734, 0.6551, 150};
    Session().SetReference(reference);
    // One less than the number of solutions sent, so that the fourth pushes out the first.
    Session().SetMaxPoints(3);
    statistic->ResetStatistics();

    // North 1, east 2, south 2, west 4 m of the reference; heights 0.5, -3, 1, -1 m off.
    const double offsets[][3] = {{1, 0, 0.5}, {0, 2, -3}, {-2, 0, 1}, {0, -4, -1}};
    std::vector<GeodeticPoint> kept;
    for (const auto &o : offsets) {
        GeodeticPoint p = PointAtOffset(reference, o[0], o[1]);
        p.height = reference.height + o[2];
        BinrPvtVector pvt = BinrSolution(0x01, 0, 0);
        pvt.SetLatitude(p.latitude);
        pvt.SetLongitude(p.longitude);
        pvt.SetHeight(p.height);
        Binr(pvt, Dops(1, 1));
        kept.push_back(p);
    }
    kept.erase(kept.begin()); // the first no longer kept
    auto shown = [&] {
        statistic->RepaintIfPending();
        return std::vector<std::string>{Text(statistic->Cep50Label), Text(statistic->Cep95Label),
                                        Text(statistic->Drms2Label), Text(statistic->V95Label),
                                        Text(statistic->CoverLabel)};
    };

    statistic->RefCheckBox->click();
    EXPECT_TRUE(Session().Settings().percentilesAboutReference);
    // About the reference the kept points lie 2, 2 and 4 m away: the middle one is 2, the largest
    // 4, and twice the rms is 2 * sqrt(24 / 3), about 5.657. The heights are off by 3, 1 and 1 m,
    // which makes V95 3.
    EXPECT_EQ(shown(), (std::vector<std::string>{"2.000", "4.000", Fixed3(2 * std::sqrt(24 / 3.0)), "3.000",
                                                 "last 3"}));

    statistic->RefCheckBox->click();
    const PositionFigures &mean = Session().Tracker().Figures();
    AccuracyPercentiles percentiles;
    PercentileFigures f;
    // The expected values come from the same class the program offers for this, so this step
    // checks which points and which centre the window uses, not the percentile arithmetic.
    ASSERT_TRUE(percentiles.Measure(kept.data(), 3, {mean.meanLatitude, mean.meanLongitude, mean.meanHeight}, f));
    EXPECT_EQ(shown(), (std::vector<std::string>{Fixed3(f.cep50), Fixed3(f.cep95), Fixed3(f.drms2),
                                                 Fixed3(f.vertical95), "last 3"}));

    // The reference moves 10 m north while REF is on.
    statistic->RefCheckBox->click();
    GeodeticPoint moved = PointAtOffset(reference, 10, 0);
    moved.height = reference.height;
    // No solution follows, so the move of the reference must by itself lead to new figures at the
    // next repaint.
    Session().SetReference(moved);
    EXPECT_EQ(shown()[0], Fixed3(std::hypot(10, 4))) << "the middle of hypot(10, 2), hypot(10, 4) and 12";

    statistic->ResetStatistics();
    EXPECT_EQ(shown(), (std::vector<std::string>{"0.000", "0.000", "0.000", "0.000", ""}));
}

// More kept positions than are measured at once: the figures are worked
// out a slice per turn of the event loop, so a repaint shows the last
// figures done until the new ones come; they are then those of every kept
// position about the mean. A reset meanwhile drops the measurement.
TEST_F(StatisticForm, ManyKeptPositionsAreMeasuredBetweenTurnsOfTheEventLoop)
{
    constexpr int atOnce = TPercentileCycle::AtOnceLimit;
    // Leaves room for every position the test sends, so none is dropped and the cover text stays
    // "all". This holds as long as AtOnceLimit is at least 3001.
    Session().SetMaxPoints(2 * atOnce);
    statistic->ResetStatistics();
    std::vector<GeodeticPoint> kept;
    auto take = [&](int n) {
        for (int k = 0; k < n; ++k) {
            const int i = int(kept.size());
            // The three periods share no factor, so a position repeats only after 97 * 89 * 7 =
            // 60431 solutions. The index runs on over the calls, so later batches continue the
            // pattern.
            kept.push_back({0.9734 + (i % 97) * 1e-7, 0.6551 + (i % 89) * 1e-7, 150.0 + i % 7});
            BinrPvtVector pvt = BinrSolution(0x01);
            pvt.SetLatitude(kept.back().latitude);
            pvt.SetLongitude(kept.back().longitude);
            pvt.SetHeight(kept.back().height);
            Binr(pvt, Dops(1, 1));
        }
    };
    auto shown = [&] {
        statistic->RepaintIfPending();
        return std::vector<std::string>{Text(statistic->Cep50Label), Text(statistic->Cep95Label),
                                        Text(statistic->Drms2Label), Text(statistic->V95Label),
                                        Text(statistic->CoverLabel)};
    };
    auto expected = [&] {
        const PositionFigures &mean = Session().Tracker().Figures();
        AccuracyPercentiles percentiles;
        PercentileFigures f;
        EXPECT_TRUE(percentiles.Measure(kept.data(), int32_t(kept.size()),
                                        {mean.meanLatitude, mean.meanLongitude, mean.meanHeight}, f));
        return std::vector<std::string>{Fixed3(f.cep50), Fixed3(f.cep95), Fixed3(f.drms2), Fixed3(f.vertical95),
                                        "all"};
    };

    // Exactly the limit still counts as measured at once, within the repaint.
    take(atOnce);
    const std::vector<std::string> first = shown();
    ASSERT_EQ(first, expected()) << "measured at once";
    take(3000);
    // Guards the next check: if the new figures happened to equal the old, an unchanged label
    // would prove nothing.
    ASSERT_NE(expected(), first);
    EXPECT_EQ(shown(), first) << "not measured at once";
    QElapsedTimer timer;
    timer.start();
    // Stops at the first change of any label, so the comparison after it also fails if partly
    // finished figures are shown. The ten seconds keep a measurement that does not end from
    // hanging the test.
    while (shown() == first && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(shown(), expected());

    take(1);
    shown(); // starts measuring them and the one more
    statistic->ResetStatistics();
    timer.start();
    // Gives a measurement that outlived the reset time to finish and overwrite the start texts,
    // which the last check would catch.
    while (timer.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(shown(), (std::vector<std::string>{"0.000", "0.000", "0.000", "0.000", ""}));
}

TEST_F(StatisticForm, FormatsLimitsAndSigns)
{
    struct Case {
        double speed, height;
        const char *rmsV, *alt;
    };
    // The first solution after a reset: rmsV is its speed, the mean its height.
    const Case cases[] = {
        {999.99, -3.5, "999.990", "-0003.50"},
        {1000, 152.37, "******", "+0152.37"},
        {std::nan(""), 0, "******", "+0000.00"},
    };
    for (const Case &c : cases) {
        statistic->ResetStatistics();
        BinrPvtVector pvt = BinrSolution(0x01, c.speed, 0);
        pvt.SetHeight(c.height);
        Binr(pvt, Dops(1, 1));
        statistic->RepaintIfPending();
        EXPECT_EQ(Text(statistic->rmsVLabel), c.rmsV);
        EXPECT_EQ(Text(statistic->AltLabel), c.alt);
    }
}

TEST_F(StatisticForm, ResetShowsStartTextsAndKeepsTheMean)
{
    // The speed and the anomaly flag make rmsV and all three counters nonzero, so the zeros
    // expected later can come only from the reset.
    Binr(BinrSolution(0x01, 2, 0), Dops(1, 1), 0x80);
    statistic->RepaintIfPending();
    ASSERT_EQ(Text(statistic->NLabel), "1");
    Main().StatisticCheckBox->click();
    Main().StatisticCheckBox->click();
    // The literal is split because a hex escape takes in every hex digit after it; "\xB000" would
    // not be the degree sign followed by zeros.
    EXPECT_EQ(Text(statistic->LatLabel), "00\xB0" "00.00000N");
    EXPECT_EQ(Text(statistic->LonLabel), "000\xB0" "00.00000E");
    EXPECT_EQ(Text(statistic->AltLabel), "+0000.00");
    for (const QLabel *rms : {statistic->rms2DLabel, statistic->rmsHLabel, statistic->rmsVLabel})
        EXPECT_EQ(Text(rms), "0.000");
    for (const QLabel *counter : {statistic->NLabel, statistic->NallLabel, statistic->NanomLabel})
        EXPECT_EQ(Text(counter), "0");
    // The reset puts the start text on the label, while the tracker still holds the mean of the
    // solution before it.
    EXPECT_DOUBLE_EQ(Session().Tracker().Figures().meanLatitude, 0.9734);
}

// Each counter's room runs from its caption to the filters: N shows a
// million whole, Nall 999999, Nanom four digits, and none covers its caption.
TEST_F(StatisticForm, CountersFitBetweenTheirCaptionsAndTheFilters)
{
    // The captions are looked up by their text. Labels with equal text overwrite one another here,
    // so each caption must be unique in the window.
    std::map<QString, const QLabel *> captions;
    for (const QLabel *label : statistic->findChildren<QLabel *>())
        captions[label->text()] = label;
    const std::pair<const QLabel *, const char *> counters[] = {
        {statistic->NLabel, "N:"}, {statistic->NallLabel, "Nall:"}, {statistic->NanomLabel, "Nanom:"}};
    for (const auto &[counter, caption] : counters) {
        ASSERT_TRUE(captions.count(caption)) << caption;
        const QLabel *c = captions[caption];
        // Measures the caption's text, not its label's width, since the label may be wider than
        // what it draws.
        EXPECT_GT(counter->x(), c->x() + c->fontMetrics().horizontalAdvance(c->text())) << caption;
        EXPECT_EQ(counter->x() + counter->width(), 264) << caption;
        EXPECT_EQ(counter->y(), c->y()) << caption;
    }
    const QFontMetrics digits = statistic->NLabel->fontMetrics();
    EXPECT_LE(digits.horizontalAdvance("1250000"), statistic->NLabel->width());
    EXPECT_LE(digits.horizontalAdvance("999999"), statistic->NallLabel->width());
    EXPECT_LE(digits.horizontalAdvance("9999"), statistic->NanomLabel->width());
}

// A receiver that sends RMC before its first GGA: those solutions have no
// height and take no part in the height figures (they were taken as 0 m,
// which put the mean height at 37.8 m and V95 at 37.8 m); the horizontal
// figures count them. A log of RMC alone has no height figure at all.
TEST_F(StatisticForm, SolutionsWithoutAHeightAreLeftOutOfTheHeightFigures)
{
    auto gga = [](const char *height) {
        return "$GPGGA,010203.00,5546.12345,N,03732.50000,E,1,08,0.9," + std::string(height) + ",M,14.0,M,,";
    };
    auto shown = [&] {
        statistic->RepaintIfPending();
        return std::vector<std::string>{Text(statistic->NLabel), Text(statistic->AltLabel),
                                        Text(statistic->rmsHLabel), Text(statistic->V95Label)};
    };
    // Four calls, so four solutions from RMC alone. They share one position, hence the horizontal
    // rms of 0.000 below.
    for (int i = 0; i < 4; ++i)
        Nmea({Rmc});
    EXPECT_EQ(shown(), (std::vector<std::string>{"4", "-", "-", "-"}));
    EXPECT_EQ(Text(statistic->rms2DLabel), "0.000");
    // Latitude, longitude and speed are passed as 0 because only the height figure is read from
    // it.
    Expected heights; // the running figures of the 36 heights alone
    for (int i = 0; i < 36; ++i) {
        // The GGA comes with each RMC, so each of these 36 solutions has a height, alternately
        // 41.9 and 42.1.
        Nmea({gga(i % 2 ? "42.1" : "41.9"), Rmc});
        heights.Add(0, 0, i % 2 ? 42.1 : 41.9, 0);
    }
    // N is 4 + 36. The heights average 42.00 and each lies 0.1 m from that, so V95 is 0.100, while
    // the rms is built from deviations about the mean as it ran.
    EXPECT_EQ(shown(), (std::vector<std::string>{"40", "+0042.00", Fixed3(std::sqrt(heights.up)), "0.100"}));
    EXPECT_EQ(Session().Tracker().Figures().heightCount, 36);
}

// The profile draws only solutions with a height: one without scrolls
// nothing; the visual window shows no height offset for it, and "Set
// Current" keeps the reference's height.
TEST_F(StatisticForm, ProfileAndPlotTakeNoHeightFromRmcAlone)
{
    Main().VisualCheckBox->click();
    Main().ProfileCheckBox->click();
    TProfileForm *profile = program->windows.ProfileForm;
    auto chart = [profile] {
        profile->RepaintIfPending();
        return profile->AltImage->pixmap().toImage();
    };
    Nmea({Gga(1), Rmc});
    const QImage before = chart();
    decoders->nmea.Reset(); // RMC alone from here on
    Nmea({Rmc});
    Nmea({Rmc});
    // All three solutions were accepted, so an unchanged chart is due to the missing height and
    // not to a filter.
    EXPECT_EQ(Session().Tracker().Accepted(), 3);
    EXPECT_TRUE(chart() == before) << "the chart scrolled";

    TVisualForm *visual = program->windows.VisualForm;
    // A reference height that differs from the solutions' makes it visible whether the button
    // overwrites it; it also gives the 2.37 m below, 152.37 - 150.
    Session().SetReference({Session().Reference().latitude, Session().Reference().longitude, 150});
    visual->SetCurrentButtonClick(nullptr);
    visual->RepaintIfPending();
    EXPECT_EQ(Session().Reference().height, 150);
    EXPECT_EQ(Text(visual->dHLabel), "-");
    EXPECT_EQ(Text(visual->dMhLabel), "2.37 m") << "the mean has the GGA's height, 152.37 m";
}

TEST_F(StatisticForm, AcceptedSolutionsReachThePlotOnlyWhileVisualIsOn)
{
    // Passes the filters, yet the session's current position must stay at its initial 0 because
    // the visual window is off.
    Binr(BinrSolution(0x01), Dops(1, 1));
    EXPECT_EQ(Session().Current().latitude, 0);

    Main().VisualCheckBox->click();
    Binr(BinrSolution(0x00), Dops(1, 1)); // rejected: no solution
    EXPECT_EQ(Session().Current().latitude, 0);
    Binr(BinrSolution(0x01), Dops(1, 1));
    EXPECT_DOUBLE_EQ(Session().Current().latitude, 0.9734);
    EXPECT_DOUBLE_EQ(Session().Current().height, 152.37);
}

} // namespace
