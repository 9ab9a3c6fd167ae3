/*
 * Converts Unix milliseconds to week and time of week on two scales and to a calendar date and
 * time, and reads the system clock. The week and day divisions round down, so times before the
 * epoch still leave a non-negative remainder.
 */
#include "gnss_time.h"

#include <ctime>

namespace GnssTime {

// C++ division truncates towards zero: -1 / 1000 is 0, while FloorDiv(-1, 1000) takes one off and
// gives -1.
static int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

static WeekTime WeekTimeOf(int64_t msSinceEpoch)
{
    WeekTime t;
    t.week = int(FloorDiv(msSinceEpoch, WeekMs));
    t.msOfWeek = msSinceEpoch - int64_t(t.week) * WeekMs;
    return t;
}

WeekTime UtcWeekTime(int64_t unixMs) { return WeekTimeOf(unixMs - EpochUnixSeconds * 1000); }

WeekTime SatelliteWeekTime(int64_t unixMs) { return WeekTimeOf(unixMs - EpochUnixSeconds * 1000 + LeapSeconds * 1000); }

// Days since 1970-01-01 to the proleptic Gregorian date, by 400-year eras.
CivilTime ToCivil(int64_t unixMs)
{
    const int64_t days = FloorDiv(unixMs, 86400000);
    int64_t ms = unixMs - days * 86400000;
    CivilTime c;
    c.hour = int(ms / 3600000);
    ms -= int64_t(c.hour) * 3600000;
    c.minute = int(ms / 60000);
    ms -= int64_t(c.minute) * 60000;
    c.second = int(ms / 1000);
    c.millisecond = int(ms - int64_t(c.second) * 1000);

    // Counts from 1 March of year 0, which puts the leap day at the end of a year. For days = 0:
    // era 4, doe 135080, yoe 369, doy 306, mp 10, hence 1 January, and the year gains one to reach
    // 1970.
    const int64_t z = days + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    c.day = int(doy - (153 * mp + 2) / 5 + 1);
    c.month = int(mp < 10 ? mp + 3 : mp - 9);
    c.year = int(yoe + era * 400 + (c.month <= 2));
    return c;
}

int64_t NowUnixMs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace GnssTime
