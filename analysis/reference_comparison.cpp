/*
 * Pairs accepted solutions with a moving reference and gathers their errors. Take adds each error
 * to running sums and then, through Keep, to the arrays for the percentiles. Running needs only
 * the sums and is cheap at any time, while Measure also copies and ranks the kept errors. After a
 * failed allocation the arrays hold fewer errors than the sums count.
 */
#include "reference_comparison.h"

#include "accuracy_percentiles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

PairError ErrorAgainst(const ReferencePosition &reference, const GeodeticPoint &position)
{
    // A reference without a height still has a frame: the one on the ellipsoid.
    GeodeticPoint origin = reference.position;
    if (std::isnan(origin.height))
        origin.height = 0;
    const LocalOffset offset = LocalOffsetFrom(origin, position);
    PairError e;
    e.east = offset.east;
    e.north = offset.north;
    e.up = std::isnan(reference.position.height) ? NoHeight : offset.up; // NaN too without the solution's height
    e.horizontal = std::sqrt(HorizontalSquared(offset));
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    // The heading is a unit vector, so these are its dot and cross products with the error.
    // Heading due east (1, 0), an error of 3 m east and 4 m north gives along 3 and cross -4,
    // which is 4 m to the left.
    e.along = reference.moving ? e.east * reference.headingEast + e.north * reference.headingNorth : none;
    e.cross = reference.moving ? e.east * reference.headingNorth - e.north * reference.headingEast : none;
    return e;
}

// The gap is rounded to the track's milliseconds: 1.5 s becomes 1500. The track is held by
// reference and must outlive this object.
ReferenceComparison::ReferenceComparison(const ReferenceTrack &reference, const SolutionFilters &filters,
                                         double maxGapS)
    : reference_(reference), filters_(filters), maxGapMs_(std::llround(maxGapS * 1000))
{
}

int ReferenceComparison::Take(const Solution &solution, PairError &error)
{
    if (!Accepts(solution, filters_))
        return NotCounted;
    int64_t utcMs = 0;
    ReferencePosition reference;
    // Locate runs only once utcMs is set. A solution without a comparable time counts as
    // unmatched, just like one the reference does not cover, and `error` is left untouched.
    if (!ComparableUtc(solution.time, utcMs) || !reference_.Locate(utcMs, maxGapMs_, reference)) {
        ++unmatched_;
        return Unmatched;
    }
    error = ErrorAgainst(reference, {solution.latitude, solution.longitude,
                                     solution.heightGiven ? solution.HeightAboveGeoid() : NoHeight});
    error.utcMs = utcMs;
    ++pairs_;
    sumEast_ += error.east;
    sumNorth_ += error.north;
    sumHorizontal2_ += error.horizontal * error.horizontal;
    maxHorizontal_ = std::max(maxHorizontal_, error.horizontal);
    // One NaN would spoil the sum for good, so heights have their own count.
    if (!std::isnan(error.up)) {
        ++heightPairs_;
        sumUp_ += error.up;
    }
    if (reference.moving) {
        ++movingPairs_;
        sumAlong2_ += error.along * error.along;
        sumCross2_ += error.cross * error.cross;
    }
    return Keep(error) ? Paired : NoMemory;
}

// Both or neither: a pair whose up error cannot be kept leaves out its
// horizontal one too.
bool ReferenceComparison::Keep(const PairError &error)
{
    if (!horizontal_.Add(error.horizontal)) {
        lost_ = true;
        return false;
    }
    if (!std::isnan(error.up) && !vertical_.Add(std::fabs(error.up))) {
        horizontal_.Truncate(horizontal_.Count() - 1);
        lost_ = true;
        return false;
    }
    return true;
}

ComparisonFigures ReferenceComparison::Running() const
{
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    ComparisonFigures f;
    f.cep50 = f.cep95 = f.vertical95 = none;
    f.pairs = pairs_;
    f.unmatched = unmatched_;
    f.heightPairs = heightPairs_;
    f.movingPairs = movingPairs_;
    f.meanEast = pairs_ ? sumEast_ / pairs_ : none;
    f.meanNorth = pairs_ ? sumNorth_ / pairs_ : none;
    f.meanUp = heightPairs_ ? sumUp_ / heightPairs_ : none;
    // Twice the root mean square: errors of 3 m and 4 m give 2 * sqrt(25 / 2), about 7.07 m.
    f.drms2 = pairs_ ? 2 * std::sqrt(sumHorizontal2_ / pairs_) : none;
    f.maxHorizontal = pairs_ ? maxHorizontal_ : none;
    f.rmsAlong = movingPairs_ ? std::sqrt(sumAlong2_ / movingPairs_) : none;
    f.rmsCross = movingPairs_ ? std::sqrt(sumCross2_ / movingPairs_) : none;
    return f;
}

bool ReferenceComparison::Measure(ComparisonFigures &f) const
{
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    f = Running();
    // The percentiles reorder their values: a copy, so that more can be taken.
    const int32_t kept = horizontal_.Count(), keptVertical = vertical_.Count();
    // One buffer serves both arrays in turn: Keep adds an up error only after its horizontal one,
    // so there are never more of them.
    std::unique_ptr<double[]> scratch(new (std::nothrow) double[size_t(std::max(kept, 1))]);
    if (!scratch)
        return false;
    std::copy(horizontal_.Data(), horizontal_.Data() + kept, scratch.get());
    f.cep50 = kept ? NearestRankPercentile(scratch.get(), kept, 50) : none;
    // The reordered buffer still holds the same values, so it needs no new copy.
    f.cep95 = kept ? NearestRankPercentile(scratch.get(), kept, 95) : none;
    std::copy(vertical_.Data(), vertical_.Data() + keptVertical, scratch.get());
    f.vertical95 = keptVertical ? NearestRankPercentile(scratch.get(), keptVertical, 95) : none;
    return true;
}
