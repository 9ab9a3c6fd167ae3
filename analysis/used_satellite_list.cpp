#include "used_satellite_list.h"

#include "nmea_fields.h"

namespace {
// System identifiers of NMEA 4.10 and later.
constexpr int32_t GsaSystemGps = 1;
constexpr int32_t GsaSystemGlonass = 2;
constexpr int32_t GsaSystemGalileo = 3;
constexpr int32_t GsaSystemBeidou = 4;
constexpr int32_t GsaSystemQzss = 5;
constexpr int32_t GsaSystemNavic = 6;

// Numbers low to high stand for the system's satellites from low - offset;
// some only where the talker, not an identifier, names the system.
struct NumberRange {
    int32_t system, low, high, offset;
    uint8_t code;
    bool byTalkerOnly = false;
};

// With a system identifier the number belongs to that system: Galileo's,
// BeiDou's, QZSS's and NavIC's numbered from 1 like GPS's (NMEA 4.11), or
// in the older ranges of some receivers (BeiDou 201 to 263, QZSS PRNs 193
// to 202, and under the talker GA Galileo's GSV identifiers 151 to 186).
// Without one (system 0) the ranges of the GSV identifiers tell GPS (1 to
// 32), GLONASS (65 to 88) and Galileo (151 to 186).
constexpr NumberRange Ranges[] = {
    {GsaSystemGps, 1, 32, 0, SystemGps},
    {GsaSystemGlonass, 65, 88, 64, SystemGlonass},
    {GsaSystemGalileo, 1, 36, 0, SystemGll},
    {GsaSystemGalileo, 151, 186, 150, SystemGll, true},
    {GsaSystemBeidou, 1, 63, 0, SystemBeidou},
    {GsaSystemBeidou, 201, 263, 200, SystemBeidou},
    {GsaSystemQzss, 1, 10, 0, SystemQzss},
    {GsaSystemQzss, 193, 202, 192, SystemQzss},
    {GsaSystemNavic, 1, 14, 0, SystemNavic},
    {0, 1, 32, 0, SystemGps},
    {0, 65, 88, 64, SystemGlonass},
    {0, 151, 186, 150, SystemGll},
};

// A GSA satellite number as the windows list it; system 0 for one they do
// not show.
UsedSatellite GsaSatellite(int32_t number, int32_t system, bool byTalker)
{
    for (const NumberRange &r : Ranges)
        if (r.system == system && number >= r.low && number <= r.high && (byTalker || !r.byTalkerOnly))
            return {r.code, uint8_t(number - r.offset)};
    return {};
}

// The system of a GSA sentence without a system identifier (or with the
// field empty): that of its
// talker where the talker has its own numbers; 0 (the GSV ranges) for GP,
// GL, GN and any other.
int32_t SystemOfTalker(std::string_view address)
{
    const std::string_view talker = address.substr(0, 2);
    if (talker == "GA")
        return GsaSystemGalileo;
    if (talker == "GB" || talker == "BD")
        return GsaSystemBeidou;
    if (talker == "GQ")
        return GsaSystemQzss;
    if (talker == "GI")
        return GsaSystemNavic;
    return 0;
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
    int32_t system = layout.system != 0 ? LeadingInteger(Field(gsa, layout.system)) : 0;
    const bool byTalker = system == 0;
    if (byTalker)
        system = SystemOfTalker(Field(gsa, 0));
    for (int i = GsaLayout::FirstSatellite; i <= layout.lastSatellite; ++i) {
        const UsedSatellite s = GsaSatellite(LeadingInteger(Field(gsa, i)), system, byTalker);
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
