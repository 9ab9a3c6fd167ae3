// Fields of NMEA sentences as the solution reads them: every layout a
// receiver sends gives its value, and a damaged field (its checksum right)
// gives none: no solution for a damaged time or position, the value alone
// left out for anything else.

#include "solution.h"

#include "solution_sources.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace {

// A solution holds its angles in radians, while the tables below are written in degrees.
double Degrees(double radians) { return radians * 180 / std::numbers::pi; }

// Field k of a sentence replaced by `text`.
std::string WithField(const std::string &sentence, int k, const std::string &text)
{
    // Ends just behind comma k, where field k begins; for k = 0 it stays at the sentence name. The
    // sentence must have at least k commas: find would otherwise give npos, and adding 1 wraps
    // that to 0, back at the front.
    size_t start = 0;
    for (int i = 0; i < k; ++i)
        start = sentence.find(',', start) + 1;
    // npos for the last field, such as VDOP in the GSA of Epoch, after which there is nothing to
    // append.
    const size_t end = sentence.find(',', start);
    return sentence.substr(0, start) + text + (end == std::string::npos ? "" : sentence.substr(end));
}

// The values index Epoch, so both must keep the same order. The enum is unscoped to convert to
// that index without a cast.
enum Sentence { Gsa, Rmc, Porzd, Gga };

// One epoch, the position sentence last.
const std::vector<std::string> Epoch = {
    "$GPGSA,A,3,05,12,70,,,,,,,,,,1.8,1.1,1.5",
    "$GPRMC,123456.78,A,1010.00000,S,02020.00000,E,10.0,90.0,010524,,,D",
    "$PORZD,A,3.5",
    "$GPGGA,123456.78,5546.1234567,N,03732.5000001,W,2,08,0.9,152.37,M,14.0,M,,",
};

Solution SolutionOf(const std::vector<std::string> &sentences)
{
    // A fresh reader for every call, so no sentence of an earlier call can fill a gap that damage
    // leaves in this one.
    NmeaInput in;
    in.Read(sentences);
    return SolutionFromNmea(in.reader, in.used);
}

// What is left out of a solution when one field is damaged.
enum class Left { Solution, Height, Hdop, Vdop, Pdop, RmsError, Speed, Course, Date, Fix };

struct DamageCase {
    const char *name;
    Sentence sentence;
    // Counted from 0 with the sentence name as field 0, as WithField counts.
    int field;
    const char *text;
    Left left;
};

void PrintTo(const DamageCase &c, std::ostream *os) { *os << c.name; }

// Exact equality is right even for the doubles, since both solutions come from the same arithmetic
// on the same text. A field of Solution is compared only if it has a line here, so a new one needs
// its own.
void ExpectSame(const Solution &got, const Solution &want)
{
    EXPECT_EQ(got.source, want.source);
    EXPECT_EQ(got.fix, want.fix);
    EXPECT_EQ(got.dimension, want.dimension);
    EXPECT_EQ(got.differential, want.differential);
    EXPECT_EQ(got.latitude, want.latitude);
    EXPECT_EQ(got.longitude, want.longitude);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.heightGiven, want.heightGiven);
    EXPECT_EQ(got.speed, want.speed);
    EXPECT_EQ(got.course, want.course);
    EXPECT_EQ(got.velocityNorth, want.velocityNorth);
    EXPECT_EQ(got.velocityEast, want.velocityEast);
    EXPECT_EQ(got.hdop, want.hdop);
    EXPECT_EQ(got.hdopGiven, want.hdopGiven);
    EXPECT_EQ(got.vdop, want.vdop);
    EXPECT_EQ(got.vdopGiven, want.vdopGiven);
    EXPECT_EQ(got.pdop, want.pdop);
    EXPECT_EQ(got.pdopGiven, want.pdopGiven);
    EXPECT_EQ(got.rmsError, want.rmsError);
    EXPECT_EQ(got.rmsErrorGiven, want.rmsErrorGiven);
    EXPECT_EQ(got.time.timeText.view(), want.time.timeText.view());
    EXPECT_EQ(got.time.dateText.view(), want.time.dateText.view());
    EXPECT_EQ(got.time.utcTimeKnown, want.time.utcTimeKnown);
    EXPECT_EQ(got.time.utcDateKnown, want.time.utcDateKnown);
    EXPECT_EQ(got.time.utcMsOfDay, want.time.utcMsOfDay);
    EXPECT_EQ(got.time.utcDay, want.time.utcDay);
}

class DamagedField : public testing::TestWithParam<DamageCase> {};

// The expected solution is not written out: it is that of the undamaged epoch with the one lost
// value blanked. This checks both that the damaged value is gone and that its neighbours stay.
TEST_P(DamagedField, LeavesOutItsValueOnly)
{
    const DamageCase &c = GetParam();
    std::vector<std::string> sentences = Epoch;
    sentences[c.sentence] = WithField(sentences[c.sentence], c.field, c.text);
    const Solution got = SolutionOf(sentences);

    Solution want = SolutionOf(Epoch);
    // Guards the comparison: if the undamaged epoch gave no solution either, two empty solutions
    // would agree and the cases of Left::Solution would pass for nothing.
    ASSERT_EQ(want.source, SolutionSource::NmeaGga);
    switch (c.left) {
    // The epoch holds a valid RMC position too, yet a damaged GGA does not fall back on it; the
    // whole solution is empty.
    case Left::Solution: want = Solution{}; break;
    case Left::Height: want.height = 0, want.heightGiven = false; break;
    // The HDOP of 1.1 in GSA does not step in for a damaged one in GGA; GSA supplies HDOP only
    // when RMC is the source.
    case Left::Hdop: want.hdop = 0, want.hdopGiven = false; break;
    case Left::Vdop: want.vdop = 0, want.vdopGiven = false; break;
    case Left::Pdop: want.pdop = 0, want.pdopGiven = false; break;
    case Left::RmsError: want.rmsError = 0, want.rmsErrorGiven = false; break;
    // Both velocity components are made from speed and course, so they fall with the speed, while
    // the course of 90 stays.
    case Left::Speed: want.speed = want.velocityNorth = want.velocityEast = 0; break;
    // The lost course counts as 0, due north, so the whole speed goes into the north component.
    // The sine of 0 is 0 and the cosine 1, which keeps the exact comparison valid.
    case Left::Course: want.course = 0, want.velocityNorth = want.speed, want.velocityEast = 0; break;
    // Only the date comes from RMC here; the time of day is that of GGA and stays known.
    case Left::Date: want.time.dateText = {}, want.time.utcDateKnown = false, want.time.utcDay = 0; break;
    // The source and the position remain: a quality that cannot be read takes away the claim of a
    // fix, not the coordinates.
    case Left::Fix: want.fix = FixKind::NoFix, want.differential = false; break;
    }
    ExpectSame(got, want);
}

// Many of these texts start with a good number, such as "0.9.", "2?" or "1O.0" with a letter O, so
// a parser that stops at the first odd character would accept them. "546.1234567" would likewise
// pass as 5 degrees 46 minutes if the digits before the point were not counted. The range cases
// lie just past the edge: 9000.00001 is the pole plus a hundred-thousandth of a minute.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedField,
    testing::Values(DamageCase{"LatitudeWithNoise", Gga, 2, "|5545.|01010", Left::Solution},
                    DamageCase{"LatitudeOneDegreeDigit", Gga, 2, "546.1234567", Left::Solution},
                    DamageCase{"LatitudeTwoPoints", Gga, 2, "5546.12.34", Left::Solution},
                    DamageCase{"LatitudeSigned", Gga, 2, "-5546.1234", Left::Solution},
                    DamageCase{"LatitudeMinutesPastSixty", Gga, 2, "5560.00000", Left::Solution},
                    DamageCase{"LatitudePastThePole", Gga, 2, "9000.00001", Left::Solution},
                    DamageCase{"NorthSouthDamaged", Gga, 3, "n", Left::Solution},
                    DamageCase{"NorthSouthMissing", Gga, 3, "", Left::Solution},
                    DamageCase{"LongitudeTwoDegreeDigits", Gga, 4, "3732.5000001", Left::Solution},
                    DamageCase{"LongitudePastTheAntimeridian", Gga, 4, "18000.00078", Left::Solution},
                    DamageCase{"LongitudeWithLetter", Gga, 4, "037E2.5000001", Left::Solution},
                    DamageCase{"EastWestDamaged", Gga, 5, "X", Left::Solution},
                    DamageCase{"TimeWithLetter", Gga, 1, "12345G.78", Left::Solution},
                    DamageCase{"TimeShort", Gga, 1, "1234", Left::Solution},
                    DamageCase{"TimeTwoPoints", Gga, 1, "123456.7.8", Left::Solution},
                    DamageCase{"TimeHourPast23", Gga, 1, "243456.78", Left::Solution},
                    DamageCase{"HeightWithLetter", Gga, 9, "152.3T", Left::Height},
                    DamageCase{"HeightTwoSigns", Gga, 9, "--152.37", Left::Height},
                    DamageCase{"HeightPointAlone", Gga, 9, ".", Left::Height},
                    DamageCase{"GgaHdopTwoPoints", Gga, 8, "0.9.", Left::Hdop},
                    DamageCase{"GgaQualityDamaged", Gga, 6, "2?", Left::Fix},
                    DamageCase{"GsaPdopWithSpace", Gsa, 15, "1 8", Left::Pdop},
                    DamageCase{"GsaVdopWithLetter", Gsa, 17, "1.5x", Left::Vdop},
                    DamageCase{"PorzdErrorTwoPoints", Porzd, 2, "3.5.", Left::RmsError},
                    DamageCase{"RmcSpeedLetterO", Rmc, 7, "1O.0", Left::Speed},
                    DamageCase{"RmcCourseLetterO", Rmc, 8, "9O.0", Left::Course},
                    DamageCase{"RmcDateLetterO", Rmc, 9, "01O524", Left::Date}),
    [](const testing::TestParamInfo<DamageCase> &info) { return info.param.name; });

// A position of RMC alone is damaged the same way.
TEST(DamagedField, RmcAloneGivesNoSolution)
{
    // Shows that the sentence is good as it stands, so the two refusals below come from the
    // damage.
    EXPECT_EQ(SolutionOf({Epoch[Rmc]}).source, SolutionSource::NmeaRmc);
    // The comma in place of the point splits the latitude in two and shifts every later field by
    // one, so "00000" lands where N or S belongs.
    EXPECT_EQ(SolutionOf({WithField(Epoch[Rmc], 3, "1010,00000")}).source, SolutionSource::None);
    EXPECT_EQ(SolutionOf({WithField(Epoch[Rmc], 6, "W?")}).source, SolutionSource::None);
}

// Every layout receivers send reads to its value; an empty field is no
// damage (no fix yet) and reads as it always has.
struct LayoutCase {
    const char *name;
    int field;
    const char *text;
    double latitude, longitude, height; // degrees, degrees, metres
    int32_t msOfDay;                    // -1: no time
};

void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.name; }

class FieldLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(FieldLayout, ReadsItsValue)
{
    const LayoutCase &c = GetParam();
    // The base sentence reads to Lat, Lon, 152.37 m and 12:34:56.78, that is 45296.78 s or
    // 45296780 ms of the day. Each case replaces one field, so the other expected values stay at
    // these.
    const Solution s = SolutionOf({WithField("$GPGGA,123456.78,5546.50,N,03732.25,E,1,08,0.9,152.37,M,,,,", c.field, c.text)});
    ASSERT_EQ(s.source, SolutionSource::NmeaGga);
    // The angles go to radians and back, which may cost the last bits; the height is not converted
    // and is compared exactly below.
    EXPECT_DOUBLE_EQ(Degrees(s.latitude), c.latitude);
    EXPECT_DOUBLE_EQ(Degrees(s.longitude), c.longitude);
    EXPECT_EQ(s.height, c.height);
    EXPECT_TRUE(s.heightGiven);
    EXPECT_EQ(s.time.utcTimeKnown, c.msOfDay >= 0);
    if (c.msOfDay >= 0) {
        EXPECT_EQ(s.time.utcMsOfDay, c.msOfDay);
    }
}

constexpr double Lat = 55 + 46.5 / 60, Lon = 37 + 32.25 / 60;

// Decimals of the time past the millisecond are cut, not rounded: .789999 gives 789. Exactly 90
// and 180 degrees are still positions. Empty fields differ from damaged ones: an empty latitude
// reads as 0 and an empty height as 0 m that still counts as given, whereas a damaged height does
// not; an empty time leaves the position standing with no UTC.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldLayout,
    testing::Values(LayoutCase{"LatitudeWholeMinutes", 2, "5546", 55 + 46.0 / 60, Lon, 152.37, 45296780},
                    LayoutCase{"LatitudePointOnly", 2, "5546.", 55 + 46.0 / 60, Lon, 152.37, 45296780},
                    LayoutCase{"LatitudeNineDecimals", 2, "5546.123456789", 55 + 46.123456789 / 60, Lon, 152.37, 45296780},
                    LayoutCase{"LatitudeEmpty", 2, "", 0, Lon, 152.37, 45296780},
                    LayoutCase{"LatitudeAtThePole", 2, "9000.000", 90, Lon, 152.37, 45296780},
                    LayoutCase{"LongitudeAtTheAntimeridian", 4, "18000.0000", Lat, 180, 152.37, 45296780},
                    LayoutCase{"LongitudeSevenDecimals", 4, "03732.2500001", Lat, 37 + 32.2500001 / 60, 152.37, 45296780},
                    LayoutCase{"TimeWholeSeconds", 1, "123456", Lat, Lon, 152.37, 45296000},
                    LayoutCase{"TimePointOnly", 1, "123456.", Lat, Lon, 152.37, 45296000},
                    LayoutCase{"TimeSixDecimals", 1, "123456.789999", Lat, Lon, 152.37, 45296789},
                    LayoutCase{"TimeEmpty", 1, "", Lat, Lon, 152.37, -1},
                    LayoutCase{"HeightNegative", 9, "-12.5", Lat, Lon, -12.5, 45296780},
                    LayoutCase{"HeightPlusSign", 9, "+7", Lat, Lon, 7, 45296780},
                    LayoutCase{"HeightNoLeadingDigit", 9, ".5", Lat, Lon, 0.5, 45296780},
                    LayoutCase{"HeightManyDigits", 9, "1234567.891234567", Lat, Lon, 1234567.891234567, 45296780},
                    LayoutCase{"HeightEmpty", 9, "", Lat, Lon, 0, 45296780}),
    [](const testing::TestParamInfo<LayoutCase> &info) { return info.param.name; });

} // namespace
