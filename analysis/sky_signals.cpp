/*
 * Collects the distinct signals of each system once, in the constructor, by inserting each into
 * its system's sorted list; the queries then only read those lists.
 */
#include "sky_signals.h"

#include <algorithm>
#include <bit>
#include <iterator>

SkySignals::SkySignals(const SatelliteTable &sky)
{
    for (int k = 0; k < sky.count; ++k)
        for (int s = 0; s < sky.entries[k].signalCount; ++s)
            Add(sky.entries[k].system, sky.entries[k].signalLevels[s].id);
}

// Code 1 gives slot 1 and code 128 slot 8, the last of the nine; 6 has two bits and gives 0.
int SkySignals::SlotOf(uint8_t system) { return std::has_single_bit(system) ? std::countr_zero(system) + 1 : 0; }

int SkySignals::Count(uint8_t system) const { return systems_[SlotOf(system)].count; }

int SkySignals::Rank(uint8_t system, uint8_t signal) const
{
    const Signals &list = systems_[SlotOf(system)];
    for (int i = 0; i < list.count; ++i)
        if (list.ids[i] == signal)
            return i;
    return 0;
}

uint8_t SkySignals::Signal(uint8_t system, int rank) const { return systems_[SlotOf(system)].ids[rank]; }

void SkySignals::Add(uint8_t system, uint8_t signal)
{
    Signals &list = systems_[SlotOf(system)];
    int at = 0;
    for (; at < list.count; ++at) {
        if (list.ids[at] == signal)
            return;
        if (SignalOrder(system, list.ids[at]) > SignalOrder(system, signal))
            break;
    }
    if (list.count == int(std::size(list.ids)))
        return;
    // Copied from the back because source and destination overlap; the size check above leaves
    // room for the one extra place.
    std::copy_backward(list.ids + at, list.ids + list.count, list.ids + list.count + 1);
    list.ids[at] = signal;
    ++list.count;
}
