#pragma once
// The signals that each system's satellites in a sky have, in SignalOrder:
// a signal's rank is its place among its system's, which the bars use for
// its place beside the others and for its shade.

#include "satellite_table.h"

#include <cstdint>

class SkySignals {
public:
    explicit SkySignals(const SatelliteTable &sky);

    // How many signals the system's satellites have between them.
    int Count(uint8_t system) const;
    // 0 for a signal the system does not have.
    int Rank(uint8_t system, uint8_t signal) const;
    // The signal of that rank, below Count.
    uint8_t Signal(uint8_t system, int rank) const;

private:
    struct Signals {
        int count = 0;
        uint8_t ids[16] = {};
    };

    // System codes are single bits; 0 and several bits share slot 0.
    static int SlotOf(uint8_t system);
    void Add(uint8_t system, uint8_t signal);

    Signals systems_[9];
};
