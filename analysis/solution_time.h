#pragma once
// The time of a navigation solution: the texts that the position window
// shows, and the UTC date and time of the solution by the receiver's clock.

#include "coord_time_text.h"

#include <cstdint>

struct SolutionTime {
    // "hh:mm:ss" and "dd.mm.yy" as the position window shows them: of the
    // week and second of the binary protocols, or made of the characters of
    // the NMEA time and date fields as received.
    FixedText<10> timeText;
    FixedText<10> dateText;

    // UTC. The time of day is known when the source carries a readable time,
    // the date when it carries a readable date as well.
    bool utcTimeKnown = false;
    bool utcDateKnown = false;
    int32_t utcMsOfDay = 0; // milliseconds since midnight; up to 86 400 999 in a leap second
    int32_t utcDay = 0;     // days since 1 January 1970
    // The time is the satellites' own scale, ahead of UTC by the leap
    // seconds, which the receiver has not told yet (BINR2 before its time
    // message says them).
    bool satelliteScale = false;
};

// Milliseconds since 1970-01-01 00:00:00 UTC of a time whose date and time
// of day are both known.
int64_t UtcMilliseconds(const SolutionTime &time);

// The same for a time that can be set beside other receivers' times: date
// and time of day known, and on the UTC scale. False otherwise.
bool ComparableUtc(const SolutionTime &time, int64_t &unixMs);

// Sets the UTC date and time of day, both known, from milliseconds since 1970.
void SetUtc(SolutionTime &time, int64_t unixMs);

// Milliseconds since 1970 of a week and time of the week, the week counted
// as DateText counts it: from the rollover of 22 August 1999.
int64_t UnixMsOfWeekTime(int32_t week, int64_t msOfWeek);

// A day of the Gregorian calendar.
struct CivilDate {
    int32_t year = 1970;
    int32_t month = 1; // 1 to 12
    int32_t day = 1;   // 1 to 31
};
int32_t DaysSince1970(const CivilDate &date);
CivilDate CivilDateOf(int32_t daysSince1970);
