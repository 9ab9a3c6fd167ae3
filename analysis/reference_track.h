#pragma once
// A reference that moves: the valid positions of a better receiver, or of a
// post-processed trajectory, by UTC time, and the reference position at any
// time between two of them that lie close enough together, interpolated
// linearly. Epochs without a fix are never kept, so they leave gaps.

#include "growing_array.h"
#include "local_offset.h"
#include "solution.h"

#include <cstdint>

struct ReferenceEpoch {
    int64_t utcMs = 0;      // since 1970, as UtcMilliseconds counts them
    GeodeticPoint position; // height above the geoid; NoHeight where none was given
};

// The reference at one time, with its direction of travel when it moves.
struct ReferencePosition {
    GeodeticPoint position;
    bool moving = false;     // faster than MovingSpeed between its two epochs
    double headingEast = 0;  // the unit vector of travel on the local plane, when moving
    double headingNorth = 0;
};

class ReferenceTrack {
public:
    static constexpr double MovingSpeed = 0.2; // metres a second

    // Keeps one epoch; false, keeping nothing, when the storage cannot grow.
    bool Add(const ReferenceEpoch &epoch) { return epochs_.Add(epoch); }
    // Keeps a solution's position when it is valid and its time is UTC;
    // false only when the storage cannot grow.
    bool AddSolution(const Solution &solution);
    // Puts the epochs in time order, keeping the first of any that share a
    // time: to be called once all are added, before Locate.
    void Finish();
    void Clear() { epochs_.Clear(); }
    int32_t Count() const { return epochs_.Count(); }

    // The reference at `utcMs`: an epoch of that time, or the interpolation
    // between the epochs before and after it when they are at most `maxGapMs`
    // apart. False when there is none.
    bool Locate(int64_t utcMs, int64_t maxGapMs, ReferencePosition &out) const;

private:
    // The direction of travel from epoch a to epoch b.
    static void SetHeading(const ReferenceEpoch &a, const ReferenceEpoch &b, ReferencePosition &out);

    GrowingArray<ReferenceEpoch> epochs_;
};
