#pragma once
// One point of an exported track: the position and what is known of its
// time, fix and dilutions. A point from the program's point history has the
// position alone; one from a solution has whatever the solution carries.

#include "solution.h"

#include <cstdint>

// The kinds of fix a GPX track point can name.
enum class TrackFix : uint8_t { Unknown, TwoD, ThreeD, Differential, Pps };

struct TrackPoint {
    double latitude = 0;  // radians
    double longitude = 0; // radians
    double height = 0;    // metres above the geoid
    bool heightGiven = false;
    double geoidSeparation = 0; // metres, where the receiver states it
    bool geoidSeparationGiven = false;

    bool timeGiven = false; // the UTC date and time of day are both known
    int64_t utcMs = 0;      // since 1970, as UtcMilliseconds counts them

    TrackFix fix = TrackFix::Unknown;
    float hdop = 0;
    float vdop = 0;
    bool hdopGiven = false;
    bool vdopGiven = false;
    int satellites = 0; // used; 0 when not known
};

TrackPoint TrackPointOf(const Solution &solution);

// "2d", "3d", "dgps", "pps" as GPX names them; "" when unknown.
const char *TrackFixName(TrackFix fix);
