#include "coord_time_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Floored division and remainder, so that a time before the start of the week
// falls on the previous day instead of printing negative fields.
constexpr int64_t FloorDiv(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return (value % divisor < 0) ? quotient - 1 : quotient;
}

constexpr int64_t FloorMod(int64_t value, int64_t divisor)
{
    const int64_t remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

// 1 January 1980 to Sunday 6 January 1980, the start of week 0 of the first
// 1024-week era; week numbers are placed in the era from 22 August 1999.
constexpr int64_t kDaysFrom1980ToWeekZero = 5;
constexpr int64_t kWeeksPerEra = 1024;
constexpr int64_t kDaysPerFourYears = 1461;

struct AngleText {
    int wholeDegrees;
    double minutes;
};

// Degrees and minutes of |radians|. Minutes are never carried into the
// degrees; a value printed as 60.00000 stays below the whole degree.
AngleText SplitDegreesMinutes(double radians)
{
    const double degrees = static_cast<double>(
        std::fabs(static_cast<long double>(radians) * 180.0L * std::numbers::inv_pi_v<long double>));
    // Not a number, infinite, or too large for the degree field: show that the
    // value is no angle rather than converting it to an integer.
    if (!(degrees < 2147483648.0)) {
        return {0, std::numeric_limits<double>::quiet_NaN()};
    }
    const int wholeDegrees = static_cast<int>(degrees);
    return {wholeDegrees, (degrees - wholeDegrees) * 60.0};
}

} // namespace

FixedText<10> TimeOfDayText(int32_t secondsOfWeek)
{
    const int secondOfDay = static_cast<int>(FloorMod(secondsOfWeek, kSecondsPerDay));
    FixedText<10> text;
    std::snprintf(text.chars, sizeof text.chars, "%02d:%02d:%02d", secondOfDay / 3600,
                  (secondOfDay % 3600) / 60, secondOfDay % 60);
    return text;
}

FixedText<10> DateText(int32_t secondsOfWeek, int32_t week)
{
    const int64_t dayNumber = FloorDiv(secondsOfWeek, kSecondsPerDay) +
                              7 * (static_cast<int64_t>(week) + kWeeksPerEra) +
                              kDaysFrom1980ToWeekZero;
    const int64_t cycles = FloorDiv(dayNumber, kDaysPerFourYears);
    int dayOfYear = static_cast<int>(dayNumber - kDaysPerFourYears * cycles);

    // The first year of each four-year cycle is the leap year.
    uint16_t monthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int yearInCycle = 0;
    if (dayOfYear < 366) {
        monthLengths[1] = 29;
    } else {
        dayOfYear -= 366;
        yearInCycle = dayOfYear / 365 + 1;
        dayOfYear %= 365;
    }
    const int64_t year = 1980 + 4 * cycles + yearInCycle;

    int month = 0;
    int daysBeforeNextMonth = 0;
    while (dayOfYear >= daysBeforeNextMonth && month < 12) {
        daysBeforeNextMonth += monthLengths[month];
        ++month;
    }
    // 1 to 31 by construction; the clamp only lets the compiler see that the text fits.
    const int dayOfMonth =
        std::clamp(dayOfYear - daysBeforeNextMonth + monthLengths[month - 1] + 1, 1, 31);

    // "%02d.%02d.%02d" written by hand: converting a recording formats a date
    // for every solution. Each field is 0 to 99.
    const int fields[3] = {dayOfMonth, month, static_cast<int>(FloorMod(year, 100))};
    FixedText<10> text;
    for (int i = 0; i < 3; ++i) {
        text.chars[3 * i] = char('0' + fields[i] / 10);
        text.chars[3 * i + 1] = char('0' + fields[i] % 10);
        if (i < 2)
            text.chars[3 * i + 2] = '.';
    }
    return text;
}

FixedText<80> LatitudeText(double radians)
{
    const AngleText angle = SplitDegreesMinutes(radians);
    FixedText<80> text;
    std::snprintf(text.chars, sizeof text.chars, "%02d\xB0%8.5lf%c", angle.wholeDegrees,
                  angle.minutes, radians >= 0 ? 'N' : 'S');
    return text;
}

FixedText<80> LongitudeText(double radians)
{
    const AngleText angle = SplitDegreesMinutes(radians);
    FixedText<80> text;
    std::snprintf(text.chars, sizeof text.chars, "%03d\xB0%8.5lf%c", angle.wholeDegrees,
                  angle.minutes, radians >= 0 ? 'E' : 'W');
    return text;
}
