#pragma once

#include <bitset>
#include <cstdint>

// The binary messages the program asked for: every epoch, or once at the next one.
struct MessageRequests {
    std::bitset<256> periodic;
    std::bitset<256> once;

    bool Due(uint8_t id) const { return periodic[id] || once[id]; }
    void Clear()
    {
        periodic.reset();
        once.reset();
    }
};
