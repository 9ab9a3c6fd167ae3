#pragma once
// The filters of the statistics window, which decide the solutions that go
// into the accuracy figures and on to the plot.

#include "solution.h"

struct SolutionFilters {
    // The largest dilutions accepted; 0 sets no limit.
    float maxHdop = 0;
    float maxVdop = 0;
    bool differentialOnly = false;
    // Drop what is not measured: estimated (dead reckoning), manual and
    // simulated NMEA solutions, and those of a quality that NMEA does not define.
    bool measuredOnly = false;
    bool threeDOnly = false;
};

// Whether a solution counts: it must be valid and pass every filter.
bool Accepts(const Solution &solution, const SolutionFilters &filters);
