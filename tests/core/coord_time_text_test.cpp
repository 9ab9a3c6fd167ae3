/*
 * Checks the texts made from a week number, seconds of the week and angles in radians. Tables pin
 * single values and edge cases for time, date, latitude and longitude. Two sweeps then compare the
 * date, day after day, with one worked out by the chrono calendar. Expected angle texts go through
 * Latin1 first, because the source holds UTF-8.
 */
#include "coord_time_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

constexpr double kPi = 3.141592653589793;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// Multiplies before dividing. The 3 and 11 degree rows depend on exactly which double comes out,
// so another order of operations could change the degrees they print.
double DegreesToRadians(double degrees) { return degrees * kPi / 180; }

// Expected texts are written with "°" in the source; the routines give Latin-1.
std::string Latin1(std::string utf8)
{
    // Each pass shortens the text by one byte, so the loop ends even though it searches from the
    // start again.
    for (size_t at = utf8.find("\xC2\xB0"); at != std::string::npos; at = utf8.find("\xC2\xB0"))
        utf8.replace(at, 2, "\xB0");
    return utf8;
}

// ---- time of day ----

struct TimeCase {
    // Becomes part of the test's name, so within a table it must be unique and hold only letters,
    // digits and underscores.
    const char *name;
    int32_t secondsOfWeek;
    const char *text;
};

// GoogleTest finds this through the argument's type, so it stays in the same namespace; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const TimeCase &c, std::ostream *os) { *os << c.name; }

class TimeOfDayTextTest : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeOfDayTextTest, PrintsHoursMinutesSeconds)
{
    EXPECT_EQ(TimeOfDayText(GetParam().secondsOfWeek).view(), GetParam().text);
}

// Whole days are dropped by a remainder that is never negative. 2147483647 is 24855 days and 11647
// s, or 03:14:07; -2147483648 is 74752 s into day -24856, or 20:45:52.
INSTANTIATE_TEST_SUITE_P(
    Table, TimeOfDayTextTest,
    testing::Values(TimeCase{"StartOfWeek", 0, "00:00:00"},
                    TimeCase{"LastSecondOfSunday", 86399, "23:59:59"},
                    TimeCase{"StartOfMonday", 86400, "00:00:00"},
                    TimeCase{"LastSecondOfWeek", 604799, "23:59:59"},
                    TimeCase{"OneOfEachField", 3 * 86400 + 3600 + 60 + 1, "01:01:01"},
                    TimeCase{"NoonTuesday", 2 * 86400 + 12 * 3600, "12:00:00"},
                    TimeCase{"LargestSeconds", std::numeric_limits<int32_t>::max(), "03:14:07"},
                    // Before the start of the week: the previous day's time.
                    TimeCase{"OneSecondBeforeWeek", -1, "23:59:59"},
                    TimeCase{"SmallestSeconds", std::numeric_limits<int32_t>::min(), "20:45:52"}),
    [](const testing::TestParamInfo<TimeCase> &info) { return std::string(info.param.name); });

// ---- date ----

struct DateCase {
    const char *name;
    int32_t secondsOfWeek;
    // Counted from 22.08.99, and may be negative or above 1023: week 1024 goes on to 07.04.19
    // instead of starting again at week 0.
    int32_t week;
    const char *text;
};

void PrintTo(const DateCase &c, std::ostream *os) { *os << c.name; }

class DateTextTest : public testing::TestWithParam<DateCase> {};

TEST_P(DateTextTest, PrintsDayMonthTwoDigitYear)
{
    EXPECT_EQ(DateText(GetParam().secondsOfWeek, GetParam().week).view(), GetParam().text);
}

// The date is 22.08.99 plus 7 * week days plus the whole days in the seconds, rounded down. Week
// 27 with 172800 s is 189 + 2 = 191 days on, or 29.02.00.
INSTANTIATE_TEST_SUITE_P(
    Table, DateTextTest,
    testing::Values(DateCase{"StartOfEra", 0, 0, "22.08.99"},
                    DateCase{"SaturdayOfWeekZero", 518400, 0, "28.08.99"},
                    DateCase{"StartOfWeekOne", 0, 1, "29.08.99"},
                    DateCase{"LastSecondOfEra", 604799, 1023, "06.04.19"},
                    DateCase{"LeapDayOfCenturyYear", 172800, 27, "29.02.00"},
                    DateCase{"LeapDay2016", 86400, 862, "29.02.16"},
                    DateCase{"NewYear2000", 518400, 18, "01.01.00"},
                    DateCase{"WeekOfNextEraNotReduced", 0, 1024, "07.04.19"},
                    // Before the start of the week or of the era: earlier days.
                    DateCase{"OneSecondBeforeWeekOne", -1, 1, "28.08.99"},
                    DateCase{"WeekBeforeEra", 0, -1, "15.08.99"},
                    DateCase{"StartOfFirstEra", 0, -1024, "06.01.80"},
                    DateCase{"FirstDayOfTimeScale", -432000, -1024, "01.01.80"}),
    [](const testing::TestParamInfo<DateCase> &info) { return std::string(info.param.name); });

std::string GregorianDateText(int32_t week, int dayOfWeek)
{
    using namespace std::chrono;
    const year_month_day date{sys_days{year{1999} / August / 22} + days{7 * week + dayOfWeek}};
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%02u.%02d", unsigned(date.day()),
                  unsigned(date.month()), int(date.year()) % 100);
    return text;
}

TEST(DateTextCalendar, AgreesWithGregorianOnEveryDayOfTheEra)
{
    for (int32_t week = 0; week <= 1023; ++week) {
        for (int day = 0; day < 7; ++day) {
            SCOPED_TRACE(testing::Message() << "week " << week << " day " << day);
            const std::string expected = GregorianDateText(week, day);
            // ASSERT stops at the first wrong day, where EXPECT could report thousands. The first
            // and last second of a day must give the same date.
            ASSERT_EQ(DateText(day * 86400, week).view(), expected);
            ASSERT_EQ(DateText(day * 86400 + 86399, week).view(), expected);
        }
    }
}

// From 1980 to 2099 every fourth year is a leap year in both calendars.
TEST(DateTextCalendar, AgreesWithGregorianFrom1980To2079)
{
    // Runs from 06.01.1980 to 24.02.2080, so the two-digit year passes through 00 and comes round
    // to 80.
    for (int32_t week = -1024; week <= 4200; ++week) {
        for (int day = 0; day < 7; ++day) {
            SCOPED_TRACE(testing::Message() << "week " << week << " day " << day);
            ASSERT_EQ(DateText(day * 86400 + 43200, week).view(), GregorianDateText(week, day));
        }
    }
}

// ---- latitude and longitude ----

struct AngleCase {
    const char *name;
    double radians;
    const char *latitude;  // "°" stands for the byte 0xB0
    const char *longitude;
};

void PrintTo(const AngleCase &c, std::ostream *os) { *os << c.name; }

class AngleTextTest : public testing::TestWithParam<AngleCase> {};

TEST_P(AngleTextTest, PrintsLatitude)
{
    EXPECT_EQ(LatitudeText(GetParam().radians).view(), Latin1(GetParam().latitude));
}

TEST_P(AngleTextTest, PrintsLongitude)
{
    EXPECT_EQ(LongitudeText(GetParam().radians).view(), Latin1(GetParam().longitude));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AngleTextTest,
    testing::Values(
        AngleCase{"Zero", 0.0, "00° 0.00000N", "000° 0.00000E"},
        AngleCase{"NegativeZero", -0.0, "00° 0.00000N", "000° 0.00000E"},
        AngleCase{"HalfRadian", 0.5, "28°38.87339N", "028°38.87339E"},
        AngleCase{"MinusHalfRadian", -0.5, "28°38.87339S", "028°38.87339W"},
        AngleCase{"Pi", kPi, "180° 0.00000N", "180° 0.00000E"},
        AngleCase{"MinusPi", -kPi, "180° 0.00000S", "180° 0.00000W"},
        AngleCase{"HalfPi", kPi / 2, "90° 0.00000N", "090° 0.00000E"},
        // The product is formed at extended precision: the double nearest 3 degrees
        // lies below 3 degrees, the one nearest 11 degrees does not.
        AngleCase{"DoubleBelowThreeDegrees", DegreesToRadians(3), "02°60.00000N", "002°60.00000E"},
        AngleCase{"DoubleAtElevenDegrees", DegreesToRadians(11), "11° 0.00000N", "011° 0.00000E"},
        AngleCase{"NineMinutes", DegreesToRadians(1.15), "01° 9.00000N", "001° 9.00000E"},
        // Minutes round in the print only; they are never carried into the degrees.
        AngleCase{"JustBelowTenDegrees", DegreesToRadians(10 - 1e-9), "09°60.00000N",
                  "009°60.00000E"},
        AngleCase{"JustAboveMinusTenDegrees", DegreesToRadians(-10 + 1e-9), "09°60.00000S",
                  "009°60.00000W"},
        // No angle: the degree field is not converted, the letter is S or W.
        AngleCase{"NotANumber", kNaN, "00°     nanS", "000°     nanW"},
        AngleCase{"Infinite", kInfinity, "00°     nanN", "000°     nanE"},
        AngleCase{"TooLargeForDegrees", -1e300, "00°     nanS", "000°     nanW"}),
    [](const testing::TestParamInfo<AngleCase> &info) { return std::string(info.param.name); });

TEST(AngleText, ZeroIsTwelveBytesWithOneDegreeSign)
{
    const FixedText<80> text = LatitudeText(0.0);
    // Looks at the bytes without the Latin1 helper, so a two-byte UTF-8 sign would show up in the
    // size.
    ASSERT_EQ(text.view().size(), 12u);
    EXPECT_EQ(text.chars[2], '\xB0');
    EXPECT_EQ(LongitudeText(0.0).view().size(), 13u);
}

} // namespace
