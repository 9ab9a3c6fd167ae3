/*
 * Converts between milliseconds since 1970, a day number with milliseconds of the day, satellite
 * week time and civil dates, all in integer arithmetic. UtcMilliseconds joins the two parts that
 * SetUtc splits, and ComparableUtc checks the flags before it calls the former. The two calendar
 * functions share one day count, shifted to start on 1 March.
 */
#include "solution_time.h"

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kMsPerWeek = 7 * kMsPerDay;
// 6 January 1980, the start of week 0 of the satellite time scale, and the
// 1024 weeks from there to the rollover of 22 August 1999.
constexpr int64_t kWeekZeroUnixMs = 315964800000;
constexpr int64_t kWeeksBeforeRollover = 1024;

constexpr int64_t FloorDiv(int64_t value, int64_t divisor)
{
    // Division in C++ truncates towards zero, so a negative remainder moves the quotient down one;
    // the divisor must be positive. For -1 ms the day is -1, and SetUtc leaves 86 399 999 ms.
    const int64_t quotient = value / divisor;
    return (value % divisor < 0) ? quotient - 1 : quotient;
}

} // namespace

int64_t UtcMilliseconds(const SolutionTime &time)
{
    return time.utcDay * kMsPerDay + time.utcMsOfDay;
}

bool ComparableUtc(const SolutionTime &time, int64_t &unixMs)
{
    if (!time.utcTimeKnown || !time.utcDateKnown || time.satelliteScale)
        return false;
    unixMs = UtcMilliseconds(time);
    return true;
}

void SetUtc(SolutionTime &time, int64_t unixMs)
{
    const int64_t day = FloorDiv(unixMs, kMsPerDay);
    time.utcDay = int32_t(day);
    time.utcMsOfDay = int32_t(unixMs - day * kMsPerDay);
    time.utcTimeKnown = true;
    time.utcDateKnown = true;
}

int64_t UnixMsOfWeekTime(int32_t week, int64_t msOfWeek)
{
    return kWeekZeroUnixMs + (week + kWeeksBeforeRollover) * kMsPerWeek + msOfWeek;
}

// Days from the civil date in eras of 400 years (146 097 days), each counted
// from 1 March so that the leap day ends its year.
int32_t DaysSince1970(const CivilDate &date)
{
    const int64_t year = int64_t(date.year) - (date.month <= 2 ? 1 : 0);
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    // Months count from March as 0, so April gives (153 + 2) / 5 = 31 days before it.
    const int64_t dayOfYear = (153 * (date.month > 2 ? date.month - 3 : date.month + 9) + 2) / 5 + date.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return int32_t(era * 146097 + dayOfEra - 719468);
}

CivilDate CivilDateOf(int32_t daysSince1970)
{
    const int64_t days = int64_t(daysSince1970) + 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    // Taking out the leap days first makes the division by 365 give the year; the 146096 term
    // keeps the era's last day in year 399 instead of 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = int32_t(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    date.month = int32_t(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = int32_t(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}
