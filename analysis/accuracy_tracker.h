#pragma once
// The accuracy figures of a stream: every solution is counted and judged by
// the filters; the accepted ones go into the running mean and rms figures.

#include "accuracy_percentiles.h"
#include "point_history.h"
#include "position_statistics.h"
#include "solution_filters.h"

#include <cstdint>

class AccuracyTracker {
public:
    SolutionFilters filters;

    // From the next reset on, keeps the positions of the last `capacity`
    // accepted solutions for the percentile figures; 0 keeps none.
    void KeepPositions(int32_t capacity) { keepCapacity_ = capacity; }
    // Starts the counts and figures afresh; the filters stay.
    void Reset();
    // Counts a solution and takes it into the figures when the filters
    // accept it; returns whether they did.
    bool Take(const Solution &solution);

    // The figures of the last accepted solution; a reset keeps them until
    // the next one is accepted.
    const PositionFigures &Figures() const { return figures_; }
    int32_t Accepted() const { return accepted_; }
    int32_t All() const { return all_; }
    int32_t Anomalies() const { return anomalies_; }
    // The kept positions: every accepted one since the reset until the
    // history wraps, then the last Capacity() of them.
    const PointHistory &KeptPositions() const { return kept_; }

    // The percentile figures of the kept positions about `reference`, or
    // about the mean when it is null; figures.count 0 when none are kept.
    // False when the scratch space cannot be had.
    bool MeasurePercentiles(AccuracyPercentiles &scratch, const GeodeticPoint *reference,
                            PercentileFigures &figures) const;

private:
    PositionStatistics statistics_;
    PositionFigures figures_;
    int32_t accepted_ = 0;
    int32_t all_ = 0;
    int32_t anomalies_ = 0;
    PointHistory kept_;
    int32_t keepCapacity_ = 0;
};
