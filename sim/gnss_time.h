#pragma once
// Receiver time: UTC as the clock gives it, the satellite time scale that runs
// ahead of it by the leap seconds, weeks counted from 6 January 1980.

#include <cstdint>

namespace GnssTime {
constexpr int64_t EpochUnixSeconds = 315964800; // 1980-01-06 00:00:00 UTC
constexpr int LeapSeconds = 18;
constexpr int64_t WeekMs = 604800000;

struct WeekTime {
    int week = 0;
    int64_t msOfWeek = 0;
};

// Week and time of week counted on the UTC scale (what BINR carries) or on the
// satellite scale (BINR2, which states the leap seconds beside it).
WeekTime UtcWeekTime(int64_t unixMs);
WeekTime SatelliteWeekTime(int64_t unixMs);

struct CivilTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};
CivilTime ToCivil(int64_t unixMs);

int64_t NowUnixMs();
} // namespace GnssTime
