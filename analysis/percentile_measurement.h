#pragma once
// The percentile figures of kept positions (accuracy_percentiles.h), the
// same to the last bit as AccuracyPercentiles gives for those positions
// oldest first, but without a table of the distances, so that a million
// positions cost no more memory than a few small tables, and a slice of the
// positions at a time, so that the window thread can go on between slices.
//
// The distances are worked out afresh in each pass over the positions. A
// figure is the distance of a given rank, found by the bits of its IEEE
// pattern, which orders values of one sign as the values: the first pass
// counts the distances by their top 12 bits (sign and exponent), each
// further pass those that share the bits found so far by their next 13, and
// once a few thousand are left, one more pass collects them to be ordered.
// CEP50 and CEP95 are taken from the squared horizontal distances, whose
// order is that of the distances. A million positions take three passes.

#include "accuracy_percentiles.h"
#include "kept_positions.h"

#include <array>
#include <cstdint>

class PercentileMeasurement {
public:
    // Starts on the positions kept now, about `centre`; a measurement under
    // way is dropped.
    void Start(const KeptPositions &positions, const GeodeticPoint &centre);
    // Goes through at most `budget` positions (a pass goes through them
    // all); true once the figures are done, and then at every call.
    bool Step(int64_t budget);
    // Drops the measurement under way and lets go of its positions.
    void Cancel();
    bool Running() const { return running_; }
    // The figures of the last measurement that was done.
    const PercentileFigures &Figures() const { return figures_; }

private:
    static constexpr int FirstDigitBits = 12;
    static constexpr int DigitBits = 13;
    static constexpr int32_t CollectCapacity = 4096;

    // The value of one rank among the horizontal or the vertical distances.
    struct Selection {
        bool vertical = false;
        bool done = true;
        int64_t rank = 0;     // among the values that share the known bits, from 1
        uint64_t prefix = 0;  // the known top bits
        int known = 0;        // how many top bits are known
        int32_t candidates = 0; // the values that share them
        int shift = 0;          // of the next digit, and its mask
        uint32_t mask = 0;
        bool collecting = false;
        int32_t collected = 0;
        std::array<int32_t, 1 << DigitBits> counts{};
        std::array<uint64_t, CollectCapacity> values{};

        // `count` values, or at most so many for the vertical ones, whose
        // count the first pass tells.
        void Begin(bool verticalDistances, int32_t count, int percent);
        void Take(uint64_t bits);
        // The end of a pass: narrows the rank down to the next digit, or
        // picks it out of the collected values.
        void Narrow();
        // What the next pass does: count the next digit or collect.
        void NextPass();
    };

    void Visit(const GeodeticPoint &position);
    void EndPass();
    void Finish();

    PositionSnapshot positions_;
    GeodeticPoint centre_;
    MetresPerRadian scale_;
    bool running_ = false;
    bool firstPass_ = true;
    int32_t run_ = 0;   // where the pass has got to
    int32_t index_ = 0;
    double horizontalSquares_ = 0;
    double verticalSquares_ = 0;
    int32_t heights_ = 0;
    std::array<Selection, 3> selections_; // CEP50, CEP95, vertical 95 %
    PercentileFigures figures_;
};
