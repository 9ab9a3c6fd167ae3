#pragma once
// The accuracy figures of a stream: every solution is counted and judged by
// the filters; the accepted ones go into the running mean and rms figures.

#include "position_statistics.h"
#include "solution_filters.h"

#include <cstdint>

class AccuracyTracker {
public:
    SolutionFilters filters;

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

private:
    PositionStatistics statistics_;
    PositionFigures figures_;
    int32_t accepted_ = 0;
    int32_t all_ = 0;
    int32_t anomalies_ = 0;
};
