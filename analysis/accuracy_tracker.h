#pragma once
// The accuracy figures of a stream: every solution is counted and judged by
// the filters; the accepted ones go into the running mean and rms figures.

#include "kept_positions.h"
#include "percentile_measurement.h"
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
    // The kept positions: every accepted one since the reset until they
    // wrap, then the last Capacity() of them.
    const KeptPositions &Kept() const { return kept_; }

    // Starts `measurement` on the percentile figures of the kept positions
    // about `reference`, or about the mean when it is null; figures.count 0
    // when none are kept.
    void StartPercentiles(PercentileMeasurement &measurement, const GeodeticPoint *reference) const;
    // The same figures at once.
    PercentileFigures MeasurePercentiles(PercentileMeasurement &measurement, const GeodeticPoint *reference) const;

private:
    PositionStatistics statistics_;
    PositionFigures figures_;
    int32_t accepted_ = 0;
    int32_t all_ = 0;
    int32_t anomalies_ = 0;
    KeptPositions kept_;
    int32_t keepCapacity_ = 0;
};
