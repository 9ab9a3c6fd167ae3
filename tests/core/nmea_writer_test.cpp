/*
 * Checks the NMEA text made from BINR and BINR2 records, then the writer that passes such text to
 * a side file and an echo callback. Most tests take a sample record, change a few fields and hand
 * a formatting lambda to OneBody or Bodies, which split the text into lines and verify line ends
 * and checksums; expected texts therefore stop at the "*". Field then picks single values out of a
 * sentence. The writer tests compare whole sentences, checksum included, and the time and number
 * conversions are compared with printf over many generated values.
 */
#include "nmea_writer.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <random>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;
// BinrPvtVector takes its angles in radians, while Binr2Pvt takes degrees times 1e7, so only the
// BINR samples go through this.
double Radians(double degrees) { return degrees * Pi / 180; }

std::vector<std::string> Lines(const NmeaText &text)
{
    std::vector<std::string> lines;
    std::string s(text.view());
    size_t start = 0;
    // start always stands just past the last line end found, so after the loop it equals the size
    // only if nothing follows the final CR LF. An empty text gives no lines and passes.
    for (size_t end; (end = s.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(s.substr(start, end - start));
    EXPECT_EQ(start, s.size()) << "every sentence ends in CR LF";
    return lines;
}

// The sentence without its checksum, after checking the checksum.
std::string Body(const std::string &sentence)
{
    const size_t star = sentence.rfind('*');
    EXPECT_NE(star, std::string::npos);
    // Exactly two characters may follow the "*", so a missing or overlong checksum fails here.
    EXPECT_EQ(sentence.size(), star + 3) << sentence;
    unsigned sum = 0;
    // The checksum is the XOR of the bytes between "$" and "*", both excluded.
    for (size_t i = 1; i < star; ++i)
        sum ^= uint8_t(sentence[i]);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    EXPECT_EQ(sentence.substr(star + 1), hex) << sentence;
    // The "*" stays on the end, so "$PORZD,A,2.2*3C" comes back as "$PORZD,A,2.2*" and an expected
    // text also fixes where the last field ends.
    return sentence.substr(0, star + 1);
}

// format is any callable that takes an NmeaText by reference. If it writes nothing the result is
// empty, which is how the tests see that no sentence was made.
template <typename Format>
std::vector<std::string> Bodies(Format format)
{
    NmeaText text;
    format(text);
    std::vector<std::string> bodies;
    for (const std::string &line : Lines(text))
        bodies.push_back(Body(line));
    return bodies;
}

template <typename Format>
std::string OneBody(Format format)
{
    const auto bodies = Bodies(format);
    EXPECT_EQ(bodies.size(), 1u);
    // EXPECT_EQ does not stop the test, so an empty result must not be indexed.
    return bodies.empty() ? "" : bodies[0];
}

// Index 0 is the sentence name, "$GPGGA" for instance, and the last field still carries the "*".
// The index must exist: once the stream is used up, getline leaves the previous field in place.
std::string Field(const std::string &body, int index)
{
    std::stringstream ss(body);
    std::string field;
    for (int i = 0; i <= index; ++i)
        std::getline(ss, field, ',');
    return field;
}

// The values are picked to show rounding. 45296789.6 ms is 12:34:56.7896 on the first day of the
// week and prints as 123456.790. The error of 2.25 is an exact tie in binary, which goes to the
// even digit as in printf and prints as 2.2.
BinrPvtVector SamplePvt()
{
    BinrPvtVector pvt;
    pvt.SetLatitude(Radians(55.5));
    pvt.SetLongitude(Radians(37.25));
    pvt.SetHeight(251.94);
    pvt.SetRmsError(2.25f);
    pvt.SetTimeOfWeekMs(45296789.6L);
    pvt.SetWeekNumber(1000);
    pvt.SetNavStatus(0x09);
    return pvt;
}

// The two counts add up to the 12 satellites of the GGA, and 1.25 is another exact tie, printed as
// 1.2.
BinrDopAndCounts SampleDop()
{
    BinrDopAndCounts dop;
    dop.SetGpsUsedCount(7);
    dop.SetGlonassUsedCount(5);
    dop.SetHdop(1.25f);
    dop.SetVdop(2.0f);
    return dop;
}

// The date field of a second of the week: the week starts 7 * week days after 22 August 1999.
std::string DdMmYy(int week, int second)
{
    using namespace std::chrono;
    // The integer division drops the time of day: second 45296 stays on the week's first day,
    // 86400 is the next day, and 604792 / 86400 = 6 is the seventh. A second beyond the week
    // simply runs on into the next one.
    const year_month_day date{sys_days{1999y / August / 22} + days{7 * week + second / 86400}};
    char text[8];
    std::snprintf(text, sizeof text, "%02u%02u%02d", unsigned(date.day()), unsigned(date.month()), int(date.year()) % 100);
    return text;
}

TEST(NmeaSentences, BinrGga)
{
    // 55.5 degrees become 55 degrees and 30 minutes, 5530.00000. BINR gives no geoid separation
    // here, so the field between the two M units stays empty.
    EXPECT_EQ(OneBody([](NmeaText &t) { FormatBinrGga(t, SamplePvt(), SampleDop()); }),
              "$GPGGA,123456.790,5530.00000,N,03715.00000,E,2,12,1.2,251.9,M,,M,,*");
}

TEST(NmeaSentences, BinrRmcPorzdAndSouthWest)
{
    BinrPvtVector pvt = SamplePvt();
    pvt.SetLatitude(Radians(-33.5));
    pvt.SetLongitude(0);
    pvt.SetVelocityNorth(0);
    pvt.SetVelocityEast(-1);
    // One metre per second due west is 1.94 knots on course 270. A longitude of exactly zero
    // counts as E; the -0.5 degrees further down must turn it to W.
    EXPECT_EQ(OneBody([&](NmeaText &t) { FormatBinrRmc(t, pvt); }),
              "$GPRMC,123456.790,A,3330.00000,S,00000.00000,E,001.9,270.0," + DdMmYy(1000, 45296) + ",,,D*");
    EXPECT_EQ(OneBody([&](NmeaText &t) { FormatBinrPorzd(t, pvt); }), "$PORZD,A,2.2*");
    pvt.SetLongitude(Radians(-0.5));
    EXPECT_EQ(Field(OneBody([&](NmeaText &t) { FormatBinrRmc(t, pvt); }), 6), "W");
}

// A time of day that rounds up to a whole minute carries into the minute,
// the hour and, at midnight, the date.
TEST(NmeaSentences, BinrTimeCarriesAfterRounding)
{
    // dateSecond is the second of week 1000 whose date the RMC must show, so only the midnight
    // case moves to the next day.
    struct Case {
        long double timeOfWeekMs;
        const char *time;
        int dateSecond;
    };
    const Case cases[] = {
        {59999.2L, "000100.000", 0},              // 59.9992 s + 0.0005 s rounds to 60 s
        {3599999.6L, "010000.000", 3600},         // 59 min 59.9996 s
        {86399999.2L, "000000.000", 86400},       // the last instant of Sunday is Monday
        {59998.2L, "000059.999", 0},              // nothing to carry
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time);
        BinrPvtVector pvt = SamplePvt();
        pvt.SetTimeOfWeekMs(c.timeOfWeekMs);
        EXPECT_EQ(Field(OneBody([&](NmeaText &t) { FormatBinrGga(t, pvt, SampleDop()); }), 1), c.time);
        const std::string rmc = OneBody([&](NmeaText &t) { FormatBinrRmc(t, pvt); });
        EXPECT_EQ(Field(rmc, 1), c.time);
        // Field 9 is the date. GGA carries no date, so only the RMC can show whether the carry at
        // midnight reached it.
        EXPECT_EQ(Field(rmc, 9), DdMmYy(1000, c.dateSecond));
    }
}

// One status value and what each sentence must say for it: the GGA's quality, the RMC's status and
// mode, the GSA's fix and the PORZD's validity letter.
struct IndicatorCase {
    uint8_t status;
    const char *quality, *rmcStatus, *rmcMode, *fix, *porzd;
};

class NavStatusIndicators : public testing::TestWithParam<IndicatorCase> {};

// The same value goes through the BINR and the BINR2 formatters, so a change to how one protocol
// reads its status shows up as a difference from the other.
TEST_P(NavStatusIndicators, AgreeInEverySentence)
{
    const IndicatorCase &c = GetParam();
    BinrPvtVector pvt = SamplePvt();
    pvt.SetNavStatus(c.status);
    Binr2Pvt pvt2;
    pvt2.SetStatusFlags(c.status);
    const BinrSolutionStatus status;
    for (int protocol = 1; protocol <= 2; ++protocol) {
        SCOPED_TRACE(protocol == 1 ? "BINR" : "BINR2");
        const std::string gga = OneBody([&](NmeaText &t) {
            protocol == 1 ? FormatBinrGga(t, pvt, SampleDop()) : FormatBinr2Gga(t, pvt2, Binr2TimeInfo());
        });
        const std::string rmc = OneBody([&](NmeaText &t) {
            protocol == 1 ? FormatBinrRmc(t, pvt) : FormatBinr2Rmc(t, pvt2, Binr2TimeInfo());
        });
        const std::string gsa = OneBody([&](NmeaText &t) {
            protocol == 1 ? FormatBinrGsa(t, status, pvt, SampleDop()) : FormatBinr2Gsa(t, Binr2UsedSatellites(), pvt2);
        });
        const std::string porzd = OneBody([&](NmeaText &t) {
            protocol == 1 ? FormatBinrPorzd(t, pvt) : FormatBinr2Porzd(t, pvt2);
        });
        EXPECT_EQ(Field(gga, 6), c.quality);
        EXPECT_EQ(Field(rmc, 2), c.rmcStatus);
        // The mode is the RMC's last field, so it is taken from the end, together with the "*".
        EXPECT_EQ(rmc.substr(rmc.size() - 2), std::string(c.rmcMode) + "*");
        EXPECT_EQ(Field(gsa, 2), c.fix);
        EXPECT_EQ(Field(porzd, 1), c.porzd);
    }
}

// In these cases bit 0 alone decides whether a solution is valid: 0x08 without it reads the same
// as 0x00. With it, bit 3 raises the quality from 1 to 2 and the mode from A to D, and bit 1
// lowers the fix from 3 to 2.
INSTANTIATE_TEST_SUITE_P(Cases, NavStatusIndicators,
                         testing::Values(IndicatorCase{0x09, "2", "A", "D", "3", "A"},
                                         IndicatorCase{0x01, "1", "A", "A", "3", "A"},
                                         IndicatorCase{0x08, "0", "V", "N", "1", "V"},
                                         IndicatorCase{0x03, "1", "A", "A", "2", "A"},
                                         IndicatorCase{0x00, "0", "V", "N", "1", "V"}));

TEST(NmeaSentences, GsaListsUsedSatellites)
{
    BinrSolutionStatus status;
    // Bit n stands for GPS satellite n + 1, so bits 4 and 11 are 5 and 12; GLONASS starts at 65.
    // Three numbers leave 21 of the 24 places empty, and the extra comma before 1.2 is one more
    // empty field in front of HDOP.
    status.SetGpsUsedMask((1u << 4) | (1u << 11));
    status.SetGlonassUsedMask(1u);
    BinrDopAndCounts dop = SampleDop();
    dop.SetHdop(1.2f);
    BinrPvtVector pvt = SamplePvt();
    pvt.SetNavStatus(0x01);
    EXPECT_EQ(OneBody([&](NmeaText &t) { FormatBinrGsa(t, status, pvt, dop); }),
              "$GPGSA,A,3,5,12,65," + std::string(21, ',') + ",1.2,2.0*");

    status.SetGpsUsedMask(0);
    status.SetGlonassUsedMask(0);
    EXPECT_EQ(OneBody([&](NmeaText &t) { FormatBinrGsa(t, status, pvt, dop); }),
              "$GPGSA,A,3," + std::string(24, ',') + ",1.2,2.0*");

    // More than 24 used satellites: the list simply grows; GLONASS bits above 23 are not read.
    Binr2UsedSatellites used;
    // 32 GPS numbers fill fields 3 to 34 and 24 GLONASS numbers, 65 to 88, fields 35 to 58. Field
    // 59 is the empty one before HDOP, which BINR2 holds in tenths: 9 prints as 0.9.
    used.GpsUsedMask = 0xFFFFFFFF;
    used.GlonassUsedMask = 0xFFFFFFFF;
    Binr2Pvt pvt2;
    pvt2.SetHdop(9);
    pvt2.SetVdop(15);
    const std::string full = OneBody([&](NmeaText &t) { FormatBinr2Gsa(t, used, pvt2); });
    EXPECT_EQ(Field(full, 3), "1");
    EXPECT_EQ(Field(full, 35), "65");
    EXPECT_EQ(Field(full, 58), "88");
    EXPECT_EQ(Field(full, 59), "");
    EXPECT_EQ(full.substr(full.size() - 10), ",,0.9,1.5*");
}

TEST(NmeaSentences, GsvSplitsIntoSentencesOfFour)
{
    BinrSatelliteList list;
    // Nine satellites make sentences of four, four and one; the last is not padded. Elevation,
    // azimuth and signal differ in each entry, so a swapped or repeated satellite would show. The
    // first elevation, -5, checks that a sign takes up one of the two places.
    list.count = 9;
    for (int i = 0; i < 9; ++i)
        list.entries[i] = {1, uint8_t(i + 1), 0, int8_t(i * 10 - 5), uint16_t(i * 40), uint8_t(30 + i)};
    list.entries[1].System = 2; // GLONASS: + 64
    list.entries[2].System = 4; // SBAS: - 87
    list.entries[2].Number = 120;
    list.entries[3].System = 8; // Galileo: + 150
    const auto bodies = Bodies([&](NmeaText &t) { FormatBinrGsv(t, list); });
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0], "$GPGSV,3,1,9,01,-5,000,30,66,05,040,31,33,15,080,32,154,25,120,33*");
    EXPECT_EQ(bodies[1], "$GPGSV,3,2,9,05,35,160,34,06,45,200,35,07,55,240,36,08,65,280,37*");
    EXPECT_EQ(bodies[2], "$GPGSV,3,3,9,09,75,320,38*");

    BinrSatelliteList empty;
    // No satellites means no sentence at all, not a GSV with a count of zero.
    EXPECT_TRUE(Bodies([&](NmeaText &t) { FormatBinrGsv(t, empty); }).empty());
}

TEST(NmeaSentences, Binr2GsvHasItsOwnSystemNumbering)
{
    Binr2SatelliteList list;
    list.count = 3;
    // The codes are the reverse of BINR's, where 1 is GPS and 2 is GLONASS. Angles and signal are
    // in tenths and are cut, not rounded: 1809 gives 180, 415 gives 41 and 9 gives 00.
    list.entries[0] = {1, 7, 0, 453, 1809, 415}; // GLONASS: + 64
    list.entries[1] = {2, 7, 0, 100, 20, 9};     // GPS: as it is
    list.entries[2] = {4, 120, 0, 0, 0, 0};      // SBAS: - 87
    EXPECT_EQ(OneBody([&](NmeaText &t) { FormatBinr2Gsv(t, list); }),
              "$GPGSV,1,1,3,71,45,180,41,07,10,002,00,33,00,000,00*");
}

TEST(NmeaSentences, Binr2GgaAndRmc)
{
    Binr2Pvt pvt;
    pvt.SetTimeOfWeekMs(45296790);
    pvt.SetWeekNumber(1000);
    pvt.SetLatitude(555000000);
    pvt.SetLongitude(-372500000);
    // The GGA's altitude is the height less the geoid separation: 276.90 - 25.00 = 251.9 metres,
    // with 25.0 in the separation field.
    pvt.SetHeight(27690);
    pvt.SetGeoidSeparation(2500);
    pvt.SetHdop(12);
    pvt.SetVelocityNorth(100);
    pvt.SetVelocityEast(0);
    pvt.SetStatusFlags(0x0201);
    // 200 + 100 must print as 300, a sum that would not fit in eight bits.
    pvt.SetGpsUsedCount(200);
    pvt.SetGlonassUsedCount(100);
    // The two errors combine as the root of the sum of squares: 30 and 40 tenths give 50, printed
    // as 5.0.
    pvt.SetRmsErrorA(30);
    pvt.SetRmsErrorB(40);
    EXPECT_EQ(OneBody([&](NmeaText &t) { FormatBinr2Gga(t, pvt, Binr2TimeInfo()); }),
              "$GPGGA,123456.790,5530.00000,N,03715.00000,W,1,300,1.2,251.9,M,25.0,M,,*");
    EXPECT_EQ(OneBody([&](NmeaText &t) { FormatBinr2Rmc(t, pvt, Binr2TimeInfo()); }),
              "$GPRMC,123456.790,A,5530.00000,N,03715.00000,W,001.9,000.0," + DdMmYy(1000, 45296) + ",,,A*");
    EXPECT_EQ(OneBody([&](NmeaText &t) { FormatBinr2Porzd(t, pvt); }), "$PORZD,A,5.0*");
}

TEST(NmeaSentences, Binr2LeapSecondsWrapIntoThePreviousWeek)
{
    Binr2Pvt pvt;
    pvt.SetTimeOfWeekMs(10000);
    pvt.SetWeekNumber(1000);
    Binr2TimeInfo time;
    time.SetLeapSeconds(18);
    const std::string unshifted = OneBody([&](NmeaText &t) { FormatBinr2Gga(t, pvt, time); });
    EXPECT_EQ(Field(unshifted, 1), "000010.000") << "without the valid flag the leap seconds are not applied";

    // With the flag set, 10 s less 18 s is -8 s, which becomes second 604792 of week 999, or
    // 23:59:52 on its last day. The time and the date have to move back together.
    time.SetTimeFlags(0x40);
    EXPECT_EQ(Field(OneBody([&](NmeaText &t) { FormatBinr2Gga(t, pvt, time); }), 1), "235952.000");
    const std::string rmc = OneBody([&](NmeaText &t) { FormatBinr2Rmc(t, pvt, time); });
    EXPECT_EQ(Field(rmc, 1), "235952.000");
    EXPECT_EQ(Field(rmc, 9), DdMmYy(999, 604792)); // the Saturday before week 1000 begins
}

TEST(NmeaSentences, CorruptedValuesStayInsideTheirSentence)
{
    // Only the start of each sentence is compared, since the numbers mean nothing. OneBody still
    // requires exactly one sentence with a matching checksum and line end, so an overlong number
    // must not cut the sentence short or spill out of it. 1e4000L needs a long double with a wider
    // range than double, as on x86.
    BinrPvtVector pvt;
    pvt.SetLatitude(1e300);
    pvt.SetLongitude(NAN);
    pvt.SetHeight(-1e300);
    pvt.SetTimeOfWeekMs(1e4000L);
    pvt.SetVelocityNorth(1e300);
    pvt.SetVelocityEast(-INFINITY);
    const std::string gga = OneBody([&](NmeaText &t) { FormatBinrGga(t, pvt, BinrDopAndCounts()); });
    EXPECT_EQ(gga.substr(0, 7), "$GPGGA,");
    const std::string rmc = OneBody([&](NmeaText &t) { FormatBinrRmc(t, pvt); });
    EXPECT_EQ(rmc.substr(0, 7), "$GPRMC,");
}

// The attribute lets the compiler check the arguments against the format. It sits on a separate
// declaration because GCC does not accept it on a function definition.
std::string Printed(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char *format, ...)
{
    // Room for the longest number printed here: 1e300 with five decimals takes 307 characters, and
    // a minus sign one more.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The time field is the time of week split in long double arithmetic, each
// part truncated, a second that rounds to 60 carried: checked near whole
// seconds, minutes and days, where a truncation one off would show.
TEST(NmeaSentences, BinrTimeIsTheLongDoubleSplit)
{
    // The fixed seed gives the same times on every run, so a failure can be repeated.
    std::mt19937_64 random(5);
    std::vector<long double> times = {0.0L, 999.4999L, 59999.5L, 3599999.4999999L, 86399999.4999999999L,
                                      86399999.5L, 86399999.6L, 604799999.9L, -0.4L, -1000.7L, -86400000.2L};
    for (int i = 0; i < 5000; ++i) {
        const long double second = (long double)(random() % 604800) * 1000;
        // Up to a microsecond's thousandth part below the half millisecond at which the added
        // 0.0005 s reaches the next whole second. Arithmetic in plain double could fall on the
        // wrong side there.
        times.push_back(second - 0.5L - (long double)(random() % 1000) * 1e-9L);
        times.push_back(second + (long double)(random() % 1000000) / 1000);
    }
    for (const long double ms : times) {
        // Half a millisecond is added first, then days, hours and minutes are taken off in turn.
        // The casts cut towards zero, so a negative time keeps its sign: -1000.7 ms becomes
        // -1.0002 s and its seconds print as -1.000.
        long double s = ms * 0.001L + 0.0005L;
        s -= 86400.0L * (int)(s / 86400);
        int h = (int)(s / 3600);
        s -= 3600.0L * h;
        int m = (int)(s / 60);
        s -= 60.0L * m;
        // A second that prints as 60 is the next minute's first.
        std::string second = Printed("%06.3f", double(s));
        if (second == "60.000") {
            second = "00.000";
            // The hour is worked out before the minute changes. At 23:59 it becomes (23 + 60 / 60)
            // % 24 = 0; with the minute reset first, the carry would be lost.
            h = (h + (m + 1) / 60) % 24;
            m = (m + 1) % 60;
        }
        BinrPvtVector pvt = SamplePvt();
        pvt.SetTimeOfWeekMs(ms);
        const std::string gga = OneBody([&](NmeaText &t) { FormatBinrGga(t, pvt, SampleDop()); });
        ASSERT_EQ(Field(gga, 1), Printed("%02d%02d", h, m) + second) << (double)ms;
    }
}

// A position message's sentences, formatted together, are the four formatted one by one.
TEST(NmeaSentences, PositionMessageIsItsFourSentences)
{
    // The longitude is minus twice the latitude, so the first two values cover north with west and
    // south with east, and zero covers the boundary of both.
    for (const double degrees : {55.75, -33.9, 0.0}) {
        BinrPvtVector pvt = SamplePvt();
        pvt.SetLatitude(degrees * 3.141592653589793 / 180);
        pvt.SetLongitude(-2 * degrees * 3.141592653589793 / 180);
        BinrSolutionStatus status;
        status.SetGpsUsedMask(0x00F0F00F);
        NmeaText together, apart;
        FormatBinrPosition(together, pvt, SampleDop(), status);
        FormatBinrGga(apart, pvt, SampleDop());
        FormatBinrRmc(apart, pvt);
        FormatBinrGsa(apart, status, pvt, SampleDop());
        FormatBinrPorzd(apart, pvt);
        // The comparison is byte for byte, so it also fixes the order GGA, RMC, GSA, PORZD.
        EXPECT_EQ(together.view(), apart.view());

        Binr2Pvt pvt2;
        pvt2.SetLatitude(int32_t(degrees * 1e7));
        pvt2.SetLongitude(int32_t(-2 * degrees * 1e7));
        // 5 s less 18 s is -13 s, so the combined formatter must shift the week as well as the
        // time, exactly as the single ones do.
        pvt2.SetTimeOfWeekMs(5000);
        pvt2.SetStatusFlags(0x09);
        Binr2TimeInfo time;
        time.SetTimeFlags(0x40);
        time.SetLeapSeconds(18); // into the previous week
        Binr2UsedSatellites used;
        used.Flags = Binr2UsedSatellites::HasGpsUsed;
        used.GpsUsedMask = 0x11;
        NmeaText together2, apart2;
        FormatBinr2Position(together2, pvt2, time, used);
        FormatBinr2Gga(apart2, pvt2, time);
        FormatBinr2Rmc(apart2, pvt2, time);
        FormatBinr2Gsa(apart2, used, pvt2);
        FormatBinr2Porzd(apart2, pvt2);
        EXPECT_EQ(together2.view(), apart2.view());
    }
}

TEST(NmeaWriter, WritesSideFileOnlyWhileOpen)
{
    const ScratchFolder folder("talvenor_writer");
    const std::filesystem::path path = folder.Path() / "side.nme";
    NmeaWriter writer;
    // Of the four writes in this test only the two between Open and Close may reach the file; the
    // contents below would show a third sentence.
    writer.WriteBinrPorzd(SamplePvt()); // nothing open: nothing happens
    ASSERT_TRUE(writer.Open(path.c_str()));
    writer.WriteBinrPorzd(SamplePvt());
    writer.WriteBinrPorzd(SamplePvt());
    EXPECT_TRUE(writer.Close());
    writer.WriteBinrPorzd(SamplePvt());
    std::ifstream in(path, std::ios::binary);
    const std::string contents((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(contents, "$PORZD,A,2.2*3C\r\n$PORZD,A,2.2*3C\r\n");

    // The same writer is used again after Close, and a failed Open must leave it closed.
    EXPECT_FALSE(writer.Open("/nonexistent-folder/side.nme"));
    EXPECT_FALSE(writer.IsOpen());
}

TEST(NmeaWriter, EchoesWhatItWritesFileOrNot)
{
    std::string echoed;
    NmeaWriter writer;
    // No file is opened in this test, so the echo cannot depend on one. The callback holds a
    // reference to echoed, which is declared first and so outlives the writer.
    writer.SetEcho([&](const char *text, size_t size) { echoed.append(text, size); });
    writer.WriteBinrPorzd(SamplePvt());
    EXPECT_EQ(echoed, "$PORZD,A,2.2*3C\r\n");
}

// An NMEA stream's sentences reach the echo whole, with their checksum;
// what the reader drops or takes for line noise does not.
TEST(NmeaWriter, EchoesAnNmeaStreamsWellFormedSentences)
{
    const struct {
        const char *in;
        const char *echoed;
    } cases[] = {
        {"$GPGGA,120000.00,5546.1234,N,03736.5678,E,1,08,0.9,150.0,M,14.0,M,,*64\r\n",
         "$GPGGA,120000.00,5546.1234,N,03736.5678,E,1,08,0.9,150.0,M,14.0,M,,*64\r\n"},
        {"$GPGSA,A,3,01,02,,,,,,,,,,,2.0,1.0,1.7\n", "$GPGSA,A,3,01,02,,,,,,,,,,,2.0,1.0,1.7*34\r\n"},
        {"$PORZD,A,2.2*3C\r\n", "$PORZD,A,2.2*3C\r\n"},
        {"$GPTXT,01,01,02,text*00\r\n", ""},  // wrong checksum: dropped
        {"$ab c\r\n", ""},                     // noise between a "$" and a line end
        {"$GPTXT,01,01,02,ANTENNA OPEN CIRCUIT*55\r\n", ""}, // a field longer than the reader keeps
        {"$PXYZ,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,"
         "38,39,40*3F\r\n",
         ""}, // more fields than it keeps
    };
    for (const auto &c : cases) {
        std::string echoed;
        NmeaWriter writer;
        writer.SetEcho([&](const char *text, size_t size) { echoed.append(text, size); });
        // Each case has its own input and writer, so an unfinished or dropped sentence cannot
        // affect the next case.
        ReceiverInput input(Protocol::Nmea);
        const std::string in = c.in;
        // The callback runs for each frame the input recognises, and WriteMessage needs the input
        // along with the frame. A sentence without a checksum and with a bare LF comes out with
        // both made good, as the second case shows.
        input.Push(reinterpret_cast<const uint8_t *>(in.data()), in.size(),
                   [&](size_t, const InputFrame &frame) { writer.WriteMessage(input, frame); });
        EXPECT_EQ(echoed, c.echoed) << c.in;
    }
}

// A file size limit stands for the full disk: the writer opens no device
// such as /dev/full.
TEST(NmeaWriter, FullDiskIsReported)
{
    const ScratchFolder folder("talvenor_writer_full");
    const std::filesystem::path path = folder.Path() / "side.nme";
    NmeaWriter writer;
    ASSERT_TRUE(writer.Open(path.c_str()));
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
    // EFBIG instead, which the writer can then report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit reduced = previous;
    // Only the soft limit is lowered, so it can be raised again without privileges. A thousand
    // sentences of 17 bytes are 17000 bytes, well past it.
    reduced.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &reduced), 0);
    for (int i = 0; i < 1000; ++i)
        writer.WriteBinrPorzd(SamplePvt());
    // The limit and the signal handler belong to the whole process, so both are put back before
    // anything is checked; a failure message or a later test might write files too.
    const bool closed = writer.Close();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(closed);
    // The error must still be readable after Close.
    EXPECT_EQ(writer.Error(), EFBIG);
}

} // namespace

namespace {


// The sentences' number conversions must print exactly what printf prints.
TEST(NmeaText, NumberConversionsMatchPrintf)
{
    std::mt19937_64 random(11);
    // Values at the edges of rounding: 0.25 is an exact tie at one decimal and 1/64 = 0.015625 at
    // five, while 0.05 and 0.15 only look like ties, as binary cannot hold them. 59.9995 lies next
    // to the step to 60.000. The rest cover signed zero, very large and very small numbers,
    // infinities and NaN.
    std::vector<double> values = {0.0, -0.0, 0.05, 0.15, 0.25, 1.0 / 64, -1.0 / 64, 2.5, 0.125, 59.9995, 59.99949999,
                                  5529.999999999, 3330.0, 99999.999995, 1e11, 1e12, 1e300, -1e300, NAN, INFINITY,
                                  -INFINITY, 4.9e-324};
    for (int i = 0; i < 20000; ++i) {
        // Powers from -4 to 9, so the values run from fractions of the last printed digit up to a
        // thousand million.
        const double magnitude = std::pow(10.0, double(random() % 14) - 4);
        values.push_back((double(random() % 2000001) - 1000000) / 1000000 * magnitude);
        values.push_back(double(int64_t(random() % 2000000) - 1000000) / 64); // many exact ties
    }
    // The widths and decimals match fields seen in the sentences, such as 56.790, 5530.00000,
    // 03715.00000 and 001.9; width 0 means no padding.
    const struct {
        int width, precision;
    } formats[] = {{6, 3}, {10, 5}, {11, 5}, {5, 1}, {0, 1}};
    for (double v : values)
        for (const auto &f : formats) {
            NmeaText text;
            text.Fixed(v, f.width, f.precision);
            ASSERT_EQ(std::string(text.view()), Printed("%0*.*f", f.width, f.precision, v))
                << "value " << v << " width " << f.width << " precision " << f.precision;
        }
    // LLONG_MIN has no positive counterpart, so a conversion that simply negates would overflow.
    // The sign counts towards the width: -5 prints as -5 at width 2 and as -05 at width 3.
    for (long long v : {0ll, 5ll, -5ll, 99ll, 100ll, -100ll, 123456789ll, LLONG_MIN, LLONG_MAX})
        for (int width : {0, 2, 3}) {
            NmeaText text;
            text.Int(v, width);
            ASSERT_EQ(std::string(text.view()), Printed("%0*lld", width, v)) << v;
        }
}

} // namespace
