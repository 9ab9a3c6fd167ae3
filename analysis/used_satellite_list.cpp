#include "used_satellite_list.h"

#include "nmea_fields.h"

namespace {
// System identifiers of NMEA 4.10 and later.
constexpr int32_t GsaSystemGps = 1;
constexpr int32_t GsaSystemGlonass = 2;
constexpr int32_t GsaSystemGalileo = 3;

// A GSA satellite number as the windows list it; system 0 for one they do
// not show. With a system identifier the number belongs to that system,
// Galileo's numbered 1 to 36 like GPS's; without one the ranges of the GSV
// identifiers tell GPS (1 to 32), GLONASS (65 to 88) and Galileo (151 to 186).
UsedSatellite GsaSatellite(int32_t number, int32_t system)
{
    const bool gps = system == 0 || system == GsaSystemGps;
    const bool glonass = system == 0 || system == GsaSystemGlonass;
    if (gps && number >= 1 && number <= 32)
        return {SystemGps, uint8_t(number)};
    if (glonass && number >= 65 && number <= 88)
        return {SystemGlonass, uint8_t(number - 64)};
    if (system == GsaSystemGalileo && number >= 1 && number <= 36)
        return {SystemGll, uint8_t(number)};
    if (system == 0 && number >= 151 && number <= 186)
        return {SystemGll, uint8_t(number - 150)};
    return {};
}
} // namespace

bool UsedSatelliteList::Add(uint8_t system, uint8_t number)
{
    if (count_ >= Capacity)
        return false;
    entries_[count_++] = {system, number};
    return true;
}

void UsedSatelliteList::AddCollected(uint8_t system, uint8_t number)
{
    // Slot NmeaLimit lies inside the storage: the uncounted entry written
    // there is never read.
    entries_[count_] = {system, number};
    if (count_ < NmeaLimit)
        ++count_;
}

void UsedSatelliteList::CollectGsa(const NmeaSentenceTable &gsa)
{
    const GsaLayout layout = GsaLayoutOf(gsa);
    const int32_t system = layout.system != 0 ? LeadingInteger(Field(gsa, layout.system)) : 0;
    for (int i = GsaLayout::FirstSatellite; i <= layout.lastSatellite; ++i) {
        const UsedSatellite s = GsaSatellite(LeadingInteger(Field(gsa, i)), system);
        if (s.system != SystemNone)
            AddCollected(s.system, s.number);
    }
}

void UsedSatelliteList::Sort()
{
    auto greater = [](const UsedSatellite &a, const UsedSatellite &b) {
        return a.system > b.system || (a.system == b.system && a.number > b.number);
    };
    for (int pass = 0; pass + 1 < count_; ++pass)
        for (int i = 0; i + 1 < count_; ++i)
            if (greater(entries_[i], entries_[i + 1])) {
                const UsedSatellite t = entries_[i];
                entries_[i] = entries_[i + 1];
                entries_[i + 1] = t;
            }
}

int UsedSatelliteList::CountOf(uint8_t system) const
{
    int n = 0;
    for (const UsedSatellite &e : *this)
        if (e.system == system)
            ++n;
    return n;
}

bool UsedSatelliteList::Contains(uint8_t system, uint8_t number) const
{
    for (const UsedSatellite &e : *this)
        if (e.system == system && e.number == number)
            return true;
    return false;
}
