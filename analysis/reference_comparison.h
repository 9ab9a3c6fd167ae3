#pragma once
// A receiver's solutions against a reference that moves: each accepted
// solution paired with the reference position of its UTC time, its errors
// east, north and up in the local frame of that position, and the figures of
// all the errors (the percentiles by the nearest rank, as the statistics
// about a fixed point have them).

#include "growing_array.h"
#include "reference_track.h"
#include "solution_filters.h"

#include <cstdint>

// The errors of one solution, metres. Along and cross are measured against
// the reference's direction of travel (cross positive to its right) while it
// moves; NaN otherwise. Up is NaN when the solution or the reference has no
// height.
struct PairError {
    int64_t utcMs = 0;
    double east = 0;
    double north = 0;
    double up = 0;
    double horizontal = 0;
    double along = 0;
    double cross = 0;
};

PairError ErrorAgainst(const ReferencePosition &reference, const GeodeticPoint &position);

struct ComparisonFigures {
    int32_t pairs = 0;
    int32_t unmatched = 0; // accepted solutions without a reference position at their time
    int32_t heightPairs = 0; // pairs with an up error
    int32_t movingPairs = 0; // pairs with along and cross errors
    // Metres; NaN where no pair gives the figure.
    double meanEast = 0;
    double meanNorth = 0;
    double meanUp = 0;
    double cep50 = 0;
    double cep95 = 0;
    double drms2 = 0;
    double vertical95 = 0;
    double rmsAlong = 0;
    double rmsCross = 0;
    double maxHorizontal = 0;
};

class ReferenceComparison {
public:
    // What Take made of a solution.
    enum Result : int { NotCounted = 0, Unmatched = 1, Paired = 2, NoMemory = 3 };

    // `reference` is not owned, and is finished.
    ReferenceComparison(const ReferenceTrack &reference, const SolutionFilters &filters, double maxGapS);

    // A new solution of the receiver: NotCounted when the filters refuse it;
    // Paired with `error` set; NoMemory when the error could not be kept
    // (it still counts in the running figures but not in the percentiles).
    int Take(const Solution &solution, PairError &error);

    // The figures of every solution taken but the percentiles (NaN), which
    // take a pass over every error kept.
    ComparisonFigures Running() const;
    // Accepted solutions without a reference position at their time.
    int32_t UnmatchedCount() const { return unmatched_; }
    // All the figures. False when the percentiles find no memory.
    bool Measure(ComparisonFigures &figures) const;
    bool ErrorsLost() const { return lost_; }

private:
    bool Keep(const PairError &error);

    const ReferenceTrack &reference_;
    SolutionFilters filters_;
    int64_t maxGapMs_;

    int32_t pairs_ = 0;
    int32_t unmatched_ = 0;
    int32_t heightPairs_ = 0;
    int32_t movingPairs_ = 0;
    double sumEast_ = 0, sumNorth_ = 0, sumUp_ = 0;
    double sumAlong2_ = 0, sumCross2_ = 0, sumHorizontal2_ = 0;
    double maxHorizontal_ = 0;

    // The horizontal and absolute up errors for the percentiles.
    GrowingArray<double> horizontal_;
    GrowingArray<double> vertical_;
    bool lost_ = false;
};
