#pragma once
// The positions of the plotted solutions, kept in a ring buffer of fixed
// capacity so that the plot can be drawn again after a change of scale or
// reference point, and exported as a track. Each is kept as single-precision
// offsets from the first position stored after a reset: 12 bytes instead of
// 24, to a micrometre within a few metres of that position and a centimetre
// 100 km from it.

#include <cstdint>
#include <memory>

struct HistoryPoint {
    double latitude = 0;  // radians
    double longitude = 0; // radians
    double height = 0;    // metres; NoHeight where the solution gave none
};

class PointHistory {
public:
    // Drops the buffer and obtains one of `capacity` points. False, with the
    // history off (capacity 0), when the capacity is not positive or the
    // memory cannot be had.
    bool Reset(int32_t capacity);
    // Drops the buffer; the history is off.
    void Release();
    // False while the history is off.
    bool Store(double latitude, double longitude, double height);

    int32_t Capacity() const { return capacity_; }
    // The slot the next point goes into.
    int32_t NextIndex() const { return nextIndex_; }
    // Set once the buffer has been filled and the index has gone round.
    bool Wrapped() const { return wrapped_; }
    // Slot 0 to Capacity() - 1.
    HistoryPoint At(int32_t slot) const;

private:
    // Radians north and east, metres up, from the origin.
    struct Offsets {
        float north;
        float east;
        float up;
    };

    std::unique_ptr<Offsets[]> points_;
    HistoryPoint origin_;
    bool hasOrigin_ = false;
    bool hasHeightOrigin_ = false; // the origin's height is the first height stored
    int32_t capacity_ = 0;
    int32_t nextIndex_ = 0;
    bool wrapped_ = false;
};

// Walks a history oldest first, one point per step, for a replot that runs
// while points are still being stored. The bounds are read afresh at every
// step: a point stored meanwhile is reached when it lies ahead, and after a
// reset to a smaller buffer no slot beyond its end is read.
class ReplotCursor {
public:
    // Back to the oldest point of `history`.
    void Restart(const PointHistory &history);
    // The next point into `point`; false when the newest has been passed.
    bool Next(const PointHistory &history, HistoryPoint &point);

private:
    int32_t slot_ = 0;
    bool olderPart_ = false; // in the slots from the next index on of a wrapped buffer
};
