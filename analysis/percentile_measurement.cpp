/*
 * Runs three rank selections over one snapshot of positions, pass after pass, in slices that the
 * caller's budget sets. Start prepares the selections; Step hands each position to Visit, which
 * offers its distances to the selections still open, and EndPass lets each of these narrow its
 * rank. Once all are done, Finish writes the figures and releases the snapshot. Centre, scale and
 * snapshot must stay fixed between passes, because the counts of one pass hold for the next only
 * if the same bits come out again.
 */
#include "percentile_measurement.h"

#include <algorithm>
#include <bit>
#include <cmath>

void PercentileMeasurement::Selection::Begin(bool verticalDistances, int32_t count, int percent)
{
    vertical = verticalDistances;
    done = count == 0;
    rank = NearestRank(count, percent);
    prefix = 0;
    known = 0;
    candidates = count;
    NextPass();
}

void PercentileMeasurement::Selection::NextPass()
{
    collecting = candidates <= CollectCapacity;
    collected = 0;
    if (collecting)
        return;
    // 12 + 4 × 13 = 64, so five counting passes settle every bit even when thousands of equal
    // distances keep the candidates above CollectCapacity.
    const int width = known == 0 ? FirstDigitBits : std::min(DigitBits, 64 - known);
    shift = 64 - known - width;
    mask = (1u << width) - 1;
    counts.fill(0);
}

inline void PercentileMeasurement::Selection::Take(uint64_t bits)
{
    // Nothing is known in the first pass, and the shift would then be by 64, which is undefined.
    if (known != 0 && (bits >> (64 - known)) != prefix)
        return;
    if (collecting)
        values[size_t(collected++)] = bits;
    else
        ++counts[(bits >> shift) & mask];
}

void PercentileMeasurement::Selection::Narrow()
{
    if (collecting) {
        std::nth_element(values.begin(), values.begin() + (rank - 1), values.begin() + collected);
        prefix = values[size_t(rank - 1)];
        done = true;
        return;
    }
    uint32_t digit = 0;
    // With counts 3, 5, 4 and rank 7, digit 0 takes 3 away and rank 4 falls among the 5 values of
    // digit 1. The loop stops inside the table as long as rank is at most candidates.
    while (rank > counts[digit])
        rank -= counts[digit++];
    candidates = counts[digit];
    const int width = 64 - known - shift;
    prefix = known == 0 ? digit : (prefix << width) | digit;
    known += width;
    if (known == 64)
        done = true;
    else
        NextPass();
}

void PercentileMeasurement::Start(const KeptPositions &positions, const GeodeticPoint &centre)
{
    positions.Snapshot(positions_);
    centre_ = centre;
    scale_ = MetresPerRadianAt(centre.latitude, centre.height);
    running_ = true;
    firstPass_ = true;
    run_ = index_ = 0;
    horizontalSquares_ = verticalSquares_ = 0;
    heights_ = 0;
    const int32_t count = positions_.Count();
    selections_[0].Begin(false, count, 50);
    selections_[1].Begin(false, count, 95);
    selections_[2].Begin(true, count, 95);
}

void PercentileMeasurement::Cancel()
{
    running_ = false;
    positions_.Clear();
}

bool PercentileMeasurement::Step(int64_t budget)
{
    while (running_) {
        // Comes before the budget test, so that a pass whose last position used up the budget is
        // closed in the same call.
        if (run_ == positions_.RunCount()) {
            EndPass();
            continue;
        }
        if (budget <= 0)
            return false;
        const std::span<const GeodeticPoint> run = positions_.Run(run_);
        const int32_t end = int32_t(std::min<int64_t>(int64_t(run.size()), index_ + budget));
        budget -= end - index_;
        for (; index_ < end; ++index_)
            Visit(run[size_t(index_)]);
        if (index_ == int32_t(run.size())) {
            ++run_;
            index_ = 0;
        }
    }
    return true;
}

// The arithmetic of AccuracyPercentiles, position for position in the same
// order, so that the sums come out the same.
void PercentileMeasurement::Visit(const GeodeticPoint &position)
{
    const LocalOffset offset = LocalOffsetFrom(centre_, scale_, position);
    const double squared = HorizontalSquared(offset);
    const bool hasHeight = !std::isnan(position.height);
    if (firstPass_) {
        horizontalSquares_ += squared;
        if (hasHeight) {
            verticalSquares_ += offset.up * offset.up;
            ++heights_;
        }
    }
    const uint64_t horizontal = std::bit_cast<uint64_t>(squared);
    if (!selections_[0].done)
        selections_[0].Take(horizontal);
    if (!selections_[1].done)
        selections_[1].Take(horizontal);
    // fabs clears the sign bit, which would otherwise order offsets below the centre after all
    // those above it.
    if (hasHeight && !selections_[2].done)
        selections_[2].Take(std::bit_cast<uint64_t>(std::fabs(offset.up)));
}

void PercentileMeasurement::EndPass()
{
    if (firstPass_) {
        firstPass_ = false;
        Selection &vertical = selections_[2];
        // The rank set in Start counted every position, so it must be replaced by one among the
        // heights found before Narrow uses it.
        vertical.rank = NearestRank(heights_, 95);
        vertical.candidates = heights_;
        if (heights_ == 0)
            vertical.done = true;
    }
    bool done = true;
    for (Selection &s : selections_) {
        if (!s.done)
            s.Narrow();
        done = done && s.done;
    }
    if (done)
        Finish();
    run_ = index_ = 0;
}

void PercentileMeasurement::Finish()
{
    PercentileFigures f;
    f.count = positions_.Count();
    f.heightCount = heights_;
    f.wrapped = positions_.Wrapped();
    if (f.count > 0) {
        f.rmsHorizontal = std::sqrt(horizontalSquares_ / f.count);
        f.drms2 = 2 * f.rmsHorizontal;
        // The prefix of a finished selection is the full 64-bit pattern of its value, here a
        // squared distance.
        f.cep50 = std::sqrt(std::bit_cast<double>(selections_[0].prefix));
        f.cep95 = std::sqrt(std::bit_cast<double>(selections_[1].prefix));
    }
    if (heights_ > 0) {
        f.rmsVertical = std::sqrt(verticalSquares_ / heights_);
        f.vertical95 = std::bit_cast<double>(selections_[2].prefix);
    }
    figures_ = f;
    Cancel();
}
