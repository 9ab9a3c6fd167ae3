#pragma once
// The row that talvenor-convert --stats prints for a recording: the counts,
// the mean position and the accuracy figures of its accepted solutions, as
// tab-separated text under a header or as one JSON object.

#include "accepted_positions.h"
#include "accuracy_percentiles.h"
#include "accuracy_tracker.h"

#include <cstdio>
#include <optional>
#include <string>

struct StatsRow {
    std::string file;
    int32_t all = 0;
    int32_t accepted = 0;
    // The figures, metres, once a solution has been accepted; the height
    // figures NaN when none of the accepted solutions gave a height.
    double latitude = 0; // degrees
    double longitude = 0;
    double height = 0;
    double rms2d = 0;
    double rmsh = 0;
    PercentileFigures percentiles;
};

// The row of a recording's solutions. About the mean, rms2d and rmsh are
// the statistics window's own running figures; about a reference, they are
// the rms distances from it. False when the percentiles find no memory.
bool MakeStatsRow(const std::string &file, const AccuracyTracker &tracker, const AcceptedPositions &positions,
                  const std::optional<GeodeticPoint> &reference, AccuracyPercentiles &percentiles, StatsRow &row);

void PrintStatsHeader(FILE *out);
void PrintStatsRow(FILE *out, const StatsRow &row);
void PrintStatsJson(FILE *out, const StatsRow &row);
