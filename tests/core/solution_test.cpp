// The solution record read from each protocol: units, status, dilutions,
// used satellites and time.

#include "receiver_state.h"
#include "solution.h"

#include "solution_sources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;

double Radians(double degrees) { return degrees * pi / 180; }

// Copies the view into a std::string, so a failed comparison prints readable text.
std::string Text(const FixedText<10> &text) { return std::string(text.view()); }

// The ASSERTs end only this helper, not the test that calls it. They keep the day and the
// milliseconds from being judged when the solution does not claim to know them.
void ExpectUtc(const SolutionTime &time, CivilDate date, int32_t msOfDay)
{
    ASSERT_TRUE(time.utcTimeKnown);
    ASSERT_TRUE(time.utcDateKnown);
    const CivilDate got = CivilDateOf(time.utcDay);
    EXPECT_EQ(got.year, date.year);
    EXPECT_EQ(got.month, date.month);
    EXPECT_EQ(got.day, date.day);
    EXPECT_EQ(time.utcMsOfDay, msOfDay);
}

// Week 1288 from the rollover: Sunday 28 April 2024.
constexpr int16_t kWeek = 1288;
// Unsigned 32 bits are enough for the largest use here, seven days or 604800000 ms.
constexpr uint32_t kMsPerDay = 86400000;

// ---- binary protocols ----

TEST(SolutionFromBinr, ReadsThePositionMessageWithTheLastDilutionsAndStatus)
{
    BinrDopAndCounts dop;
    dop.SetHdop(1.25f);
    dop.SetVdop(2.5f);
    dop.SetGpsUsedCount(7);
    // 0xFF is the count a receiver has not given; it must come out as -1 below and not as 255
    // satellites.
    dop.SetGlonassUsedCount(0xFF);
    BinrPvtVector pvt;
    pvt.SetLatitude(0.9734);
    pvt.SetLongitude(-0.6551);
    pvt.SetHeight(152.37);
    pvt.SetRmsError(3.5f);
    pvt.SetTimeOfWeekMs(3 * kMsPerDay + 86399500.0L); // Wednesday 1 May 2024, 23:59:59.5
    pvt.SetWeekNumber(kWeek);
    // One metre per second due south: the speed is 1 and the course 180, both derived from the two
    // components.
    pvt.SetVelocityNorth(-1);
    pvt.SetVelocityEast(0);
    pvt.SetNavStatus(0x89); // bit 7 is no anomaly flag in BINR's position message
    BinrDecoder decoder;
    // The last argument goes into the status message, whose bit 0x80 is the anomaly flag.
    FeedBinr(decoder, pvt, dop, 0x80);

    const Solution s = SolutionFromBinr(decoder);
    EXPECT_EQ(s.source, SolutionSource::Binr);
    EXPECT_EQ(s.fix, FixKind::ThreeD);
    EXPECT_TRUE(s.differential);
    EXPECT_TRUE(s.anomaly);
    EXPECT_EQ(s.latitude, 0.9734);
    EXPECT_EQ(s.longitude, -0.6551);
    EXPECT_EQ(s.height, 152.37);
    EXPECT_TRUE(s.heightGiven);
    EXPECT_FALSE(s.geoidSeparationGiven) << "BINR states none";
    EXPECT_EQ(s.HeightAboveGeoid(), 152.37) << "BINR's height is the altitude";
    EXPECT_EQ(s.speed, 1);
    EXPECT_EQ(s.course, 180);
    EXPECT_EQ(s.hdop, 1.25f);
    EXPECT_EQ(s.vdop, 2.5f);
    EXPECT_FALSE(s.pdopGiven);
    // The record holds 32 bits and the solution 64; 3.5 is exact in both, so equality holds.
    EXPECT_EQ(s.rmsError, double(3.5f));
    EXPECT_EQ(s.usedGps, 7);
    EXPECT_EQ(s.usedGlonass, -1);
    EXPECT_FALSE(s.usedGalileoGiven);
    // The texts round to the nearest second, into the next day; UTC keeps the milliseconds.
    EXPECT_EQ(Text(s.time.timeText), "00:00:00");
    // Half a second before midnight rounds up, and the carry has to reach the date as well as the
    // time. Rounding the time alone would show 00:00:00 on 1 May, a day too early.
    EXPECT_EQ(Text(s.time.dateText), "02.05.24");
    ExpectUtc(s.time, {2024, 5, 1}, 86399500);

    // The anomaly flag comes from the status message alone.
    FeedBinr(decoder, pvt, dop, 0x00);
    // The position still carries 0x89 with its bit 7 set, so the flag can only have fallen because
    // the new status message has it clear.
    EXPECT_FALSE(SolutionFromBinr(decoder).anomaly);
}

TEST(SolutionFromBinr, TimeThatIsNoNumberIsNoUtc)
{
    BinrPvtVector pvt;
    // Converting NAN to an integer is undefined in C++, so it must be caught before the time is
    // split into hours or days. The text falls back to zeros, and the two UTC flags tell that this
    // is no real midnight.
    pvt.SetTimeOfWeekMs(NAN);
    pvt.SetNavStatus(0x01);
    BinrDecoder decoder;
    FeedBinr(decoder, pvt, BinrDopAndCounts{});
    const Solution s = SolutionFromBinr(decoder);
    EXPECT_EQ(Text(s.time.timeText), "00:00:00");
    EXPECT_FALSE(s.time.utcTimeKnown);
    EXPECT_FALSE(s.time.utcDateKnown);
}

// BINR sends its position as doubles: a damaged frame (BINR has no
// checksum) can make any of them no number, which would stay in every
// figure the statistics sum up.
TEST(SolutionFromBinr, PositionThatIsNoNumberIsNoSolution)
{
    const double inf = INFINITY;
    const struct {
        double latitude, longitude, height;
        // A latitude or longitude that is not finite costs the whole solution; such a height costs
        // only the height.
        bool solution, heightGiven;
    } cases[] = {
        {NAN, 0.1, 100, false, false},  {0.9, -NAN, 100, false, false}, {inf, 0.1, 100, false, false},
        {0.9, -inf, 100, false, false}, {0.9, 0.1, NAN, true, false},   {0.9, 0.1, -inf, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << " " << c.longitude << " " << c.height);
        // Latitude 0.5 marks this solution: the damaged one brings 0.9 or no number, so the
        // state's newest latitude later tells which of the two it holds.
        BinrPvtVector good;
        good.SetLatitude(0.5);
        good.SetNavStatus(0x01);
        // The copy keeps the status 0x01, so a refusal is due to the numbers and not to a missing
        // fix.
        BinrPvtVector damaged = good;
        damaged.SetLatitude(c.latitude);
        damaged.SetLongitude(c.longitude);
        damaged.SetHeight(c.height);
        BinrDecoder decoder;
        ReceiverState state;
        FeedBinr(decoder, good, BinrDopAndCounts{});
        // The state must take the good solution before the damaged frame arrives, or there would
        // be nothing to keep.
        state.TakeBinr(decoder, BinrPvtVector::Id);
        FeedBinr(decoder, damaged, BinrDopAndCounts{});

        const Solution s = SolutionFromBinr(decoder);
        EXPECT_EQ(s.source, c.solution ? SolutionSource::Binr : SolutionSource::None);
        EXPECT_EQ(s.heightGiven, c.heightGiven);
        // HeightOrNone gives NAN when there is no height, and NAN is the one value unequal to
        // itself. The comparison is therefore true exactly when a height is given.
        EXPECT_EQ(s.HeightOrNone() == s.HeightOrNone(), c.heightGiven);
        // The state keeps the solution before, and the status the message brought.
        const uint32_t change = state.TakeBinr(decoder, BinrPvtVector::Id);
        // The returned bits are judged one by one: a refused position must not announce a new
        // solution, while the change of use is reported in every case.
        EXPECT_EQ((change & ReceiverState::SolutionChanged) != 0, c.solution);
        EXPECT_TRUE(change & ReceiverState::UseChanged);
        EXPECT_EQ(state.Newest().latitude, c.solution ? 0.9 : 0.5);
    }
}

// The smallest record that reads as a solution with a date: the week and the solution bit are set,
// and the rest stays at the record's defaults for a test to fill.
Binr2Pvt Binr2Position(uint32_t timeOfWeekMs)
{
    Binr2Pvt pvt;
    pvt.SetTimeOfWeekMs(timeOfWeekMs);
    pvt.SetWeekNumber(kWeek);
    pvt.SetStatusFlags(0x01);
    return pvt;
}

TEST(SolutionFromBinr2, ScalesEveryField)
{
    // The last millisecond of Sunday, the first day of kWeek, to catch any rounding into the next
    // day.
    Binr2Pvt pvt = Binr2Position(86399999);
    pvt.SetLatitude(557712345);   // 55.7712345 degrees
    pvt.SetLongitude(-376543210); // -37.654321 degrees
    // Centimetres, as is the geoid separation: 15237 is 152.37 m and -2850 is -28.5 m.
    pvt.SetHeight(15237);
    pvt.SetGeoidSeparation(-2850);
    // The two parts of the error combine as the root of the sum of squares: 30 and 40 give 50,
    // which in tenths of a metre is 5.0.
    pvt.SetRmsErrorA(30);
    pvt.SetRmsErrorB(40);
    // Centimetres per second, south and east by equal amounts: 1 m/s each, so the speed is the
    // root of 2 and the course 135.
    pvt.SetVelocityNorth(-100);
    pvt.SetVelocityEast(100);
    pvt.SetHdop(15);
    pvt.SetVdop(101);
    // The low byte 0x89 holds solution, differential and anomaly. The 0x08 above it belongs to the
    // system byte and must not be read as a part of the solution status.
    pvt.SetStatusFlags(0x0889); // the system byte above the solution byte
    pvt.SetGpsUsedCount(9);
    pvt.SetGlonassUsedCount(6);
    pvt.SetGalileoUsedCount(4);
    Binr2Decoder decoder;
    FeedBinr2(decoder, pvt);

    const Solution s = SolutionFromBinr2(decoder);
    EXPECT_EQ(s.source, SolutionSource::Binr2);
    EXPECT_EQ(s.fix, FixKind::ThreeD);
    EXPECT_TRUE(s.differential);
    EXPECT_TRUE(s.anomaly);
    // The tolerance of 1e-15 radians allows for scaling in another order than Radians uses; it is
    // far finer than one unit of the record, 1e-7 degrees.
    EXPECT_NEAR(s.latitude, Radians(55.7712345), 1e-15);
    EXPECT_NEAR(s.longitude, Radians(-37.654321), 1e-15);
    EXPECT_DOUBLE_EQ(s.height, 152.37);
    EXPECT_TRUE(s.geoidSeparationGiven);
    EXPECT_DOUBLE_EQ(s.geoidSeparation, -28.5);
    // The separation is subtracted from the height: 152.37 - (-28.5) = 180.87. BINR's height and
    // NMEA's are altitudes already and are passed through unchanged.
    EXPECT_DOUBLE_EQ(s.HeightAboveGeoid(), 180.87) << "the height is above the ellipsoid";
    EXPECT_DOUBLE_EQ(s.speed, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(s.course, 135);
    EXPECT_EQ(s.hdop, 1.5f);
    EXPECT_EQ(s.vdop, 10.1f);
    EXPECT_EQ(s.rmsError, 5.0);
    EXPECT_EQ(s.usedGps, 9);
    EXPECT_EQ(s.usedGlonass, 6);
    EXPECT_EQ(s.usedGalileo, 4);
    EXPECT_TRUE(s.usedGalileoGiven);
    // No leap seconds told yet: the satellite time scale stands for UTC.
    EXPECT_EQ(Text(s.time.timeText), "23:59:59");
    // BINR2's text cuts the fraction, so 23:59:59.999 stays on 28 April, where BINR's text rounds
    // 23:59:59.5 up into the next day.
    EXPECT_EQ(Text(s.time.dateText), "28.04.24");
    ExpectUtc(s.time, {2024, 4, 28}, 86399999);
}

TEST(SolutionFromBinr2, UtcIsBehindByTheLeapSecondsOnceTold)
{
    Binr2TimeInfo timeInfo;
    // The flag has to accompany the number of leap seconds; it marks the 18 as valid.
    timeInfo.SetTimeFlags(Binr2TimeInfo::LeapSecondsValid);
    timeInfo.SetLeapSeconds(18);
    Binr2Decoder decoder;
    ByteStream bytes;
    AppendFrame(bytes, timeInfo);
    // Sent once, before any position. The decoder keeps the leap seconds and applies them to both
    // positions that follow.
    PushAll(decoder, bytes);

    FeedBinr2(decoder, Binr2Position(86399999));
    Solution s = SolutionFromBinr2(decoder);
    EXPECT_EQ(Text(s.time.timeText), "23:59:59"); // the text keeps the satellite scale
    // 86399999 - 18 x 1000 = 86381999, still on the same day.
    ExpectUtc(s.time, {2024, 4, 28}, 86381999);

    // Five seconds into the week is still the week before in UTC.
    FeedBinr2(decoder, Binr2Position(5000));
    s = SolutionFromBinr2(decoder);
    EXPECT_EQ(Text(s.time.dateText), "28.04.24");
    // 5000 - 18000 = -13000 ms, so the day steps back by one and the time becomes 86400000 -
    // 13000, which is 23:59:47 on Saturday.
    ExpectUtc(s.time, {2024, 4, 27}, kMsPerDay - 13000);

    // A week runs from 0 to 7 x 86400000 - 1 ms, so this is the first value outside it and gives
    // no UTC, instead of running over into the next week.
    FeedBinr2(decoder, Binr2Position(7 * kMsPerDay));
    EXPECT_FALSE(SolutionFromBinr2(decoder).time.utcTimeKnown);
}

// The solution byte means the same in both protocols, except the 1D bit,
// which only BINR2 has.
struct StatusCase {
    const char *name;
    uint8_t flags;
    FixKind fix;
    // Two expectations for one byte, because bit 0x04 changes the dimension in BINR2 and nothing
    // in BINR.
    FixDimension binrDimension, binr2Dimension;
    bool differential;
};

void PrintTo(const StatusCase &c, std::ostream *os) { *os << c.name; }

class SolutionBinaryStatus : public testing::TestWithParam<StatusCase> {};

// Sends the same status byte through both decoders, so a change to one protocol's reading that
// should have been made in the other shows up here.
TEST_P(SolutionBinaryStatus, GivesKindDimensionAndDifferential)
{
    const StatusCase &c = GetParam();
    BinrPvtVector binrPvt;
    binrPvt.SetNavStatus(c.flags);
    BinrDecoder binr;
    FeedBinr(binr, binrPvt, BinrDopAndCounts{});
    const Solution fromBinr = SolutionFromBinr(binr);
    EXPECT_EQ(fromBinr.fix, c.fix);
    // Valid must follow the kind of fix alone; a dimension of Three does not make a solution
    // valid.
    EXPECT_EQ(fromBinr.Valid(), c.fix != FixKind::NoFix);
    EXPECT_EQ(fromBinr.dimension, c.binrDimension);
    EXPECT_EQ(fromBinr.differential, c.differential);

    Binr2Pvt binr2Pvt;
    binr2Pvt.SetStatusFlags(c.flags);
    Binr2Decoder binr2;
    FeedBinr2(binr2, binr2Pvt);
    const Solution fromBinr2 = SolutionFromBinr2(binr2);
    EXPECT_EQ(fromBinr2.fix, c.fix);
    EXPECT_EQ(fromBinr2.dimension, c.binr2Dimension);
    EXPECT_EQ(fromBinr2.differential, c.differential);
}

using K = FixKind;
using D = FixDimension;

// Without 0x01 nothing else counts: 0x08 alone gives no fix and no differential. The dimension is
// Three unless a bit says otherwise, even with no fix. Kind and dimension are read apart: 0x2B is
// 0x20 + 0x08 + 0x02 + 0x01, so its kind is Corrections while its dimension is still Two. With
// 0x05, BINR2 gives dimension One but keeps the kind ThreeD.
INSTANTIATE_TEST_SUITE_P(
    Cases, SolutionBinaryStatus,
    testing::Values(StatusCase{"Nothing", 0x00, K::NoFix, D::Three, D::Three, false},
                    StatusCase{"DifferentialBitWithoutSolution", 0x08, K::NoFix, D::Three, D::Three, false},
                    StatusCase{"ThreeD", 0x01, K::ThreeD, D::Three, D::Three, false},
                    StatusCase{"TwoD", 0x03, K::TwoD, D::Two, D::Two, false},
                    StatusCase{"ThreeDDifferential", 0x09, K::ThreeD, D::Three, D::Three, true},
                    StatusCase{"TwoDDifferential", 0x0B, K::TwoD, D::Two, D::Two, true},
                    StatusCase{"Corrections", 0x21, K::Corrections, D::Three, D::Three, false},
                    StatusCase{"CorrectionsOutrankTwoD", 0x2B, K::Corrections, D::Two, D::Two, true},
                    StatusCase{"OneDBitOfBinr2", 0x05, K::ThreeD, D::Three, D::One, false}),
    [](const testing::TestParamInfo<StatusCase> &info) { return info.param.name; });

// ---- NMEA ----

const std::string Gga = "$GPGGA,123456.78,5546.1234567,N,03732.5000001,W,2,08,0.9,152.37,M,14.0,M,,";
// Gga, Rmc and this sentence's neighbour Gns share one time but lie in different places:
// north-west, south-east and north-east. A position mixed from two sentences would match none of
// them.
const std::string Rmc = "$GPRMC,123456.78,A,1010.00000,S,02020.00000,E,10.0,90.0,010524,,,D";
const std::string Gns = "$GNGNS,123456.78,3030.00000,N,04040.00000,E,AA,12,0.8,99.5,14.0,,";

TEST(SolutionFromNmea, ReadsGgaWithRmcGsaAndPorzd)
{
    NmeaInput in;
    // Each sentence supplies its own part: GSA the satellites, PDOP and VDOP, RMC the motion and
    // the date, PORZD the error, and GGA the position, time, quality and HDOP.
    in.Read({"$GPGSA,A,3,05,12,70,,,,,,,,,,1.8,1.1,1.5", Rmc, "$PORZD,A,3.5", Gga});
    const Solution s = SolutionFromNmea(in.reader, in.used);
    EXPECT_EQ(s.source, SolutionSource::NmeaGga);
    EXPECT_EQ(s.fix, FixKind::ThreeD);
    EXPECT_EQ(s.dimension, FixDimension::Three);
    EXPECT_TRUE(s.differential);
    EXPECT_FALSE(s.anomaly);
    // Every decimal of the minutes counts.
    EXPECT_DOUBLE_EQ(s.latitude, Radians(55 + 46.1234567 / 60));
    // West is negative, as is south in the RMC cases below.
    EXPECT_DOUBLE_EQ(s.longitude, -Radians(37 + 32.5000001 / 60));
    EXPECT_EQ(s.height, 152.37);
    EXPECT_EQ(s.hdop, 0.9f); // of GGA, not of GSA
    EXPECT_EQ(s.vdop, 1.5f);
    EXPECT_EQ(s.pdop, 1.8f);
    EXPECT_EQ(s.rmsError, 3.5);
    EXPECT_TRUE(s.rmsErrorGiven);
    // RMC's motion, whatever the source.
    EXPECT_DOUBLE_EQ(s.speed, 10 * 1.852 / 3.6);
    EXPECT_EQ(s.course, 90);
    // The cosine of 90 degrees is not exactly 0 in floating point, so the north component keeps a
    // tiny remainder.
    EXPECT_NEAR(s.velocityNorth, 0, 1e-12);
    EXPECT_DOUBLE_EQ(s.velocityEast, s.speed);
    // Satellites are told apart by number: 05 and 12 are GPS, and 70 lies in the range 65 to 96
    // that NMEA gives to GLONASS.
    EXPECT_EQ(s.usedGps, 2);
    EXPECT_EQ(s.usedGlonass, 1);
    EXPECT_EQ(s.usedGalileo, 0);
    // Zero Galileo satellites is a known count here, unlike in BINR, where the same flag is false.
    EXPECT_TRUE(s.usedGalileoGiven);
    EXPECT_EQ(Text(s.time.timeText), "12:34:56");
    EXPECT_EQ(Text(s.time.dateText), "01.05.24");
    ExpectUtc(s.time, {2024, 5, 1}, 45296780);
}

struct SourceCase {
    const char *name;
    std::vector<std::string> sentences;
    SolutionSource source;
    // Also identifies the sentence used, as each of the three sentences has its own latitude.
    double latitudeDegrees, height;
    bool heightGiven, hdopGiven;
};

void PrintTo(const SourceCase &c, std::ostream *os) { *os << c.name; }

class SolutionNmeaSource : public testing::TestWithParam<SourceCase> {};

TEST_P(SolutionNmeaSource, TakesThePositionOfOneSentence)
{
    const SourceCase &c = GetParam();
    NmeaInput in;
    in.Read(c.sentences);
    const Solution s = SolutionFromNmea(in.reader, in.used);
    // The source can be asked of the reader without building a solution; both ways must give the
    // same answer.
    EXPECT_EQ(NmeaSolutionSource(in.reader), c.source);
    EXPECT_EQ(s.source, c.source);
    EXPECT_DOUBLE_EQ(s.latitude, Radians(c.latitudeDegrees));
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.heightGiven, c.heightGiven);
    EXPECT_EQ(s.hdopGiven, c.hdopGiven);
}

// GNS outranks GGA and GGA outranks RMC, whatever the order of arrival: an RMC after the GGA does
// not displace it. RMC has no height and no HDOP, and without a GSA nothing supplies them, so both
// count as not given. Its latitude 1010.00000 S is -(10 + 10/60) degrees.
INSTANTIATE_TEST_SUITE_P(
    Cases, SolutionNmeaSource,
    testing::Values(SourceCase{"RmcAlone", {Rmc}, SolutionSource::NmeaRmc, -(10 + 10.0 / 60), 0, false, false},
                    SourceCase{"GgaOverRmc", {Rmc, Gga}, SolutionSource::NmeaGga, 55 + 46.1234567 / 60, 152.37,
                               true, true},
                    SourceCase{"GgaStaysAfterRmc", {Gga, Rmc}, SolutionSource::NmeaGga, 55 + 46.1234567 / 60,
                               152.37, true, true},
                    SourceCase{"GnsOverGga", {Gga, Rmc, Gns}, SolutionSource::NmeaGns, 30.5, 99.5, true, true}),
    [](const testing::TestParamInfo<SourceCase> &info) { return info.param.name; });

// With RMC alone all three dilutions come from GSA: the three fields before
// the end, or before the system identifier of a sentence of 19 fields.
TEST(SolutionFromNmea, GsaDilutionsInEveryLayout)
{
    // The third sentence has more satellite fields than the usual twelve, so the dilutions cannot
    // be read at a fixed place and must be found from the end. The second ends in the system
    // identifier, which has to be skipped or all three values would shift by one.
    for (const char *gsa : {"$GPGSA,A,3,01,02,,,,,,,,,,,1.8,1.1,1.5", "$GNGSA,A,3,01,02,,,,,,,,,,,1.8,1.1,1.5,1",
                            "$GPGSA,A,3,23,13,07,25,,,,,,,,,,,,,,,,,,,,,1.8,1.1,1.5"}) {
        SCOPED_TRACE(gsa);
        NmeaInput in;
        // RMC makes this a solution without an HDOP of its own, which lets that of GSA show.
        in.Read({gsa, Rmc});
        const Solution s = SolutionFromNmea(in.reader, in.used);
        EXPECT_EQ(s.pdop, 1.8f);
        EXPECT_EQ(s.hdop, 1.1f);
        EXPECT_EQ(s.vdop, 1.5f);
        EXPECT_TRUE(s.hdopGiven && s.vdopGiven && s.pdopGiven);
    }
    NmeaInput noGsa;
    noGsa.Read({Rmc});
    const Solution s = SolutionFromNmea(noGsa.reader, noGsa.used);
    EXPECT_FALSE(s.hdopGiven || s.vdopGiven || s.pdopGiven);
    // A dilution that is not given reads as 0, so the flags and not the number tell whether there
    // is one.
    EXPECT_EQ(s.vdop, 0);
}

struct KindCase {
    const char *name;
    std::vector<std::string> sentences;
    FixKind fix;
    FixDimension dimension;
    bool differential;
};

void PrintTo(const KindCase &c, std::ostream *os) { *os << c.name; }

class SolutionNmeaKind : public testing::TestWithParam<KindCase> {};

// Kind and differential come from the GGA quality or the GNS mode, the dimension from the GSA fix
// mode. The cases check how the two are combined.
TEST_P(SolutionNmeaKind, FollowsQualityAndFixMode)
{
    const KindCase &c = GetParam();
    NmeaInput in;
    in.Read(c.sentences);
    const Solution s = SolutionFromNmea(in.reader, in.used);
    EXPECT_EQ(s.fix, c.fix);
    EXPECT_EQ(s.dimension, c.dimension);
    EXPECT_EQ(s.differential, c.differential);
}

std::string GgaOfQuality(const char *quality)
{
    return std::string("$GPGGA,010203.00,5546.12345,N,03732.50000,E,") + quality + ",08,0.9,152.37,M,14.0,M,,";
}
// One letter for each system; a single D or A at either place is enough for a fix, and a single D
// for a differential one.
std::string GnsOfMode(const char *mode)
{
    return std::string("$GNGNS,010203.00,5546.12345,N,03732.50000,E,") + mode + ",12,0.8,152.4,14.0,,";
}
// Mode 1 is no fix, 2 is 2D and 3 is 3D.
std::string GsaOfMode(int mode) { return "$GPGSA,A," + std::to_string(mode) + ",01,02,03,04,,,,,,,,,1.8,0.9,1.0"; }

// A 2D GSA turns a plain fix into TwoD, but RTK keeps its kind and shows the 2D only in the
// dimension. A GSA without fix does not overrule a GGA that has one: the kind stays ThreeD and the
// dimension is Unknown. Negative and empty qualities give NoFix, whereas 9, a number with no
// meaning, gives Unknown. In the last case the D that closes Rmc does not make the solution
// differential.
INSTANTIATE_TEST_SUITE_P(
    Cases, SolutionNmeaKind,
    testing::Values(KindCase{"GgaQuality0", {GgaOfQuality("0")}, K::NoFix, D::Unknown, false},
                    KindCase{"GgaQuality1Gsa3D", {GsaOfMode(3), GgaOfQuality("1")}, K::ThreeD, D::Three, false},
                    KindCase{"GgaQuality1Gsa2D", {GsaOfMode(2), GgaOfQuality("1")}, K::TwoD, D::Two, false},
                    KindCase{"GgaQuality1GsaNoFix", {GsaOfMode(1), GgaOfQuality("1")}, K::ThreeD, D::Unknown, false},
                    KindCase{"GgaQuality2", {GgaOfQuality("2")}, K::ThreeD, D::Unknown, true},
                    KindCase{"GgaQuality3", {GgaOfQuality("3")}, K::Pps, D::Unknown, false},
                    KindCase{"GgaQuality4Gsa2D", {GsaOfMode(2), GgaOfQuality("4")}, K::RtkFixed, D::Two, true},
                    KindCase{"GgaQuality5", {GgaOfQuality("5")}, K::RtkFloat, D::Unknown, true},
                    KindCase{"GgaQuality6", {GgaOfQuality("6")}, K::Estimated, D::Unknown, false},
                    KindCase{"GgaQuality7", {GgaOfQuality("7")}, K::Manual, D::Unknown, false},
                    KindCase{"GgaQuality8", {GgaOfQuality("8")}, K::Simulated, D::Unknown, false},
                    KindCase{"GgaQuality9", {GgaOfQuality("9")}, K::Unknown, D::Unknown, false},
                    // A damaged quality claims no fix.
                    KindCase{"GgaQualityNegative", {GgaOfQuality("-1")}, K::NoFix, D::Unknown, false},
                    KindCase{"GgaQualityEmpty", {GgaOfQuality("")}, K::NoFix, D::Unknown, false},
                    KindCase{"GnsAutonomousAndDifferential", {GnsOfMode("AD")}, K::ThreeD, D::Unknown, true},
                    KindCase{"GnsDifferentialFirst", {GnsOfMode("DN")}, K::ThreeD, D::Unknown, true},
                    KindCase{"GnsAutonomousSecond", {GnsOfMode("NA")}, K::ThreeD, D::Unknown, false},
                    KindCase{"GnsNoFix", {GnsOfMode("NN")}, K::NoFix, D::Unknown, false},
                    KindCase{"RmcVoid", {"$GPRMC,010203.00,V,,,,,,,230394,,,N"}, K::NoFix, D::Unknown, false},
                    KindCase{"RmcValidGsa2D", {GsaOfMode(2), Rmc}, K::TwoD, D::Two, false}),
    [](const testing::TestParamInfo<KindCase> &info) { return info.param.name; });

struct TimeCase {
    const char *name;
    const char *time, *date;
    const char *timeText, *dateText;
    int32_t msOfDay;   // -1: no time of day
    CivilDate utcDate; // year 0: no date
};

void PrintTo(const TimeCase &c, std::ostream *os) { *os << c.name; }

class SolutionNmeaTime : public testing::TestWithParam<TimeCase> {};

// RMC alone supplies both time and date here, so the two fields are tested with no second sentence
// to correct the day.
TEST_P(SolutionNmeaTime, TextsAsReceivedAndUtcWhenReadable)
{
    const TimeCase &c = GetParam();
    NmeaInput in;
    in.Read({std::string("$GPRMC,") + c.time + ",A,5546.12345,N,03732.50000,E,0.0,0.0," + c.date + ",,,A"});
    const SolutionTime time = SolutionFromNmea(in.reader, in.used).time;
    EXPECT_EQ(Text(time.timeText), c.timeText);
    EXPECT_EQ(Text(time.dateText), c.dateText);
    EXPECT_EQ(time.utcTimeKnown, c.msOfDay >= 0);
    EXPECT_EQ(time.utcDateKnown, c.utcDate.year != 0);
    // Milliseconds and day are compared only when known; the two checks above have already decided
    // whether they should be.
    if (time.utcTimeKnown) {
        EXPECT_EQ(time.utcMsOfDay, c.msOfDay);
    }
    if (time.utcDateKnown) {
        EXPECT_EQ(time.utcDay, DaysSince1970(c.utcDate));
    }
}

// Two-digit years fall on both sides of the century: 99 is 1999, 00 is 2000. The leap second
// 23:59:60 gives 86400000 ms, one past the normal end of the day, and stays on its own date
// instead of rolling over. Empty fields keep their separators, "::" and "..", while a damaged date
// leaves no text at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SolutionNmeaTime,
    testing::Values(TimeCase{"Full", "123456.78", "010524", "12:34:56", "01.05.24", 45296780, {2024, 5, 1}},
                    TimeCase{"WholeSeconds", "000000", "290200", "00:00:00", "29.02.00", 0, {2000, 2, 29}},
                    TimeCase{"LastCenturyYear", "120000.5", "311299", "12:00:00", "31.12.99", 43200500, {1999, 12, 31}},
                    TimeCase{"LeapSecond", "235960", "311216", "23:59:60", "31.12.16", 86400000, {2016, 12, 31}},
                    TimeCase{"Empty", "", "", "::", "..", -1, {0, 0, 0}},
                    // A damaged date is left out; a damaged time leaves no solution at all.
                    TimeCase{"DateShort", "123456.78", "0105", "12:34:56", "", 45296780, {0, 0, 0}},
                    TimeCase{"DateOutOfRange", "123456.78", "321324", "12:34:56", "", 45296780, {0, 0, 0}}),
    [](const testing::TestParamInfo<TimeCase> &info) { return info.param.name; });

// The last RMC and the source need not be of one epoch: across midnight the
// RMC date is that of the day before or after the source's time.
TEST(SolutionFromNmea, UtcDateFollowsTheSourceAcrossMidnight)
{
    // RMC says 23:59:59 on 31 December and GGA 00:00:00. Read on the same date they would lie
    // almost a day apart, so the GGA time belongs to the next day, 1 January 2000.
    NmeaInput rmcOlder;
    rmcOlder.Read({"$GPRMC,235959.00,A,5546.12345,N,03732.50000,E,0.0,0.0,311299,,,A",
                   "$GPGGA,000000.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,"});
    Solution s = SolutionFromNmea(rmcOlder.reader, rmcOlder.used);
    // The text shows the RMC date as received; only the UTC day is moved.
    EXPECT_EQ(Text(s.time.dateText), "31.12.99");
    ExpectUtc(s.time, {2000, 1, 1}, 0);

    // The reverse: RMC has passed midnight but the position is still of the second before, so the
    // day goes back by one, across the year and the century.
    NmeaInput rmcNewer;
    rmcNewer.Read({"$GPGGA,235959.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,",
                   "$GPRMC,000000.00,A,5546.12345,N,03732.50000,E,0.0,0.0,010100,,,A"});
    s = SolutionFromNmea(rmcNewer.reader, rmcNewer.used);
    ExpectUtc(s.time, {1999, 12, 31}, 86399000);
}

// The geoid separation where the receiver states it: GGA field 11, GNS
// field 10; never RMC. The NMEA altitude lies above the geoid already.
TEST(SolutionFromNmea, GeoidSeparationOfGgaAndGns)
{
    // The flag separates an empty field, which reads as 0 but is not given, from a separation that
    // is stated. A negative one is as valid as a positive one.
    const struct {
        const char *name;
        std::vector<std::string> sentences;
        bool given;
        double separation;
    } cases[] = {
        {"GGA", {Gga}, true, 14.0},
        {"GGA without one", {"$GPGGA,123456.78,5546.12345,N,03732.50000,W,1,08,0.9,152.37,M,,M,,"}, false, 0},
        {"GGA below the ellipsoid", {"$GPGGA,123456.78,5546.12345,N,03732.50000,W,1,08,0.9,2.5,M,-31.25,M,,"}, true,
         -31.25},
        {"GNS", {Gga, Gns}, true, 14.0},
        {"RMC alone", {Rmc}, false, 0},
    };
    for (const auto &c : cases) {
        NmeaInput in;
        in.Read(c.sentences);
        const Solution s = SolutionFromNmea(in.reader, in.used);
        EXPECT_EQ(s.geoidSeparationGiven, c.given) << c.name;
        EXPECT_EQ(s.geoidSeparation, c.separation) << c.name;
        // Holds in every case, also with a separation of 14.0 or -31.25: applying it to an
        // altitude would count it twice.
        EXPECT_EQ(s.HeightAboveGeoid(), s.height) << c.name;
    }
}

} // namespace
