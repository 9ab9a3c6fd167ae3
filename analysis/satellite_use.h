#pragma once
// The satellites of a solution as the satellites window lists them: the
// used and the rejected satellites of each system, and the receiver's two
// status words where its protocol has them.

#include <cstdint>

struct SatelliteUse {
    enum Row : uint8_t { Gps, Glonass, Galileo, Beidou, RowCount };

    // Satellite numbers in the receiver's order. Signed: BINR's rejected
    // satellites are numbered in signed bytes, and a number of 128 or more
    // is shown negative, as the receiver's own program shows it.
    struct Numbers {
        static constexpr int Capacity = 64;
        int16_t numbers[Capacity] = {};
        uint8_t count = 0;

        void Add(int number)
        {
            if (count < Capacity)
                numbers[count++] = int16_t(number);
        }
        const int16_t *begin() const { return numbers; }
        const int16_t *end() const { return numbers + count; }
    };

    Numbers used[RowCount];
    Numbers rejected[RowCount];
    uint8_t statusA = 0;
    uint8_t statusB = 0;
    // The binary protocols give status words and rejected satellites; NMEA
    // gives neither, and what the window showed of them stays.
    bool statusGiven = false;
    // The protocol knows Galileo satellites (BINR does not).
    bool galileoGiven = false;
};
