#pragma once
// Percentile accuracy figures of a set of positions about a centre (their
// mean, or a reference point): CEP50 and CEP95, 2DRMS and the 95 % vertical
// error. Horizontal distances are measured on the east-north plane of the
// centre on WGS-84 (LocalOffsetFrom); percentiles follow the nearest-rank
// rule, so every figure is one of the measured distances. Positions without
// a height (NoHeight) count for the horizontal figures only.
//
// AccuracyPercentiles works them out the plain way, from a table of the
// distances; PercentileMeasurement (percentile_measurement.h) gives the same
// figures for the kept positions of a long stream without that table.

#include "local_offset.h"

#include <cstdint>
#include <memory>

struct PercentileFigures {
    int32_t count = 0;      // the positions the figures cover
    int32_t heightCount = 0; // of them, those with a height: the vertical figures cover these, 0 while none
    double cep50 = 0;       // metres: half the horizontal distances are at most this
    double cep95 = 0;       // metres: 95 % of them are at most this
    double rmsHorizontal = 0; // metres, the rms of the horizontal distances
    double drms2 = 0;       // metres, twice rmsHorizontal
    double rmsVertical = 0; // metres, the rms of the height differences
    double vertical95 = 0;  // metres: 95 % of the absolute height differences are at most this
    bool wrapped = false;   // older positions had been dropped: these are the last `count`
};

// The rank of the nearest-rank percentile of `count` values, 1 to count
// (0 for none): ceil(percent * count / 100), in integers.
int32_t NearestRank(int32_t count, int percent);

// The nearest-rank percentile of `count` values: the smallest value that at
// least `percent` % of them do not exceed, the value of rank
// ceil(percent * count / 100) in ascending order. Reorders the values; 0 for
// none. `percent` is 1 to 100.
double NearestRankPercentile(double *values, int32_t count, int percent);

// Works out the figures in scratch space of its own, which grows to the
// largest set measured and is then reused: one allocation per growth, none
// per position.
class AccuracyPercentiles {
public:
    // Obtains room for `capacity` positions now, for a caller that must not
    // allocate later. False when the memory cannot be had.
    bool Reserve(int32_t capacity);

    // The figures of `count` positions about `centre`. False, with `figures`
    // untouched, when the scratch space cannot be had.
    bool Measure(const GeodeticPoint *positions, int32_t count, const GeodeticPoint &centre,
                 PercentileFigures &figures);

private:
    std::unique_ptr<double[]> horizontal_;
    std::unique_ptr<double[]> vertical_;
    int32_t capacity_ = 0;
};
