#include "used_satellite_list.h"

#include "nmea_reader.h"

namespace {
// System identifiers of the GSA sentence's field 18.
constexpr int32_t GsaSystemGps = 1;
constexpr int32_t GsaSystemGlonass = 2;

// The leading integer of a field: an optional sign, then digits; 0 when
// there are none. Saturates rather than overflowing.
int32_t LeadingInteger(const char *text)
{
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value <= INT32_MAX)
            value = value * 10 + (*text - '0');
    if (negative)
        value = -value;
    return int32_t(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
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
    // The twelve satellite fields 3 to 14 come before the three dilutions;
    // the newer layout adds the system identifier as field 18.
    constexpr int lastSatelliteField = 14;
    constexpr int systemField = 18;
    const int n = gsa.count;
    const int32_t system = n > systemField ? LeadingInteger(gsa.Field(systemField)) : 0;
    const bool gps = system == 0 || system == GsaSystemGps;
    const bool glonass = system == 0 || system == GsaSystemGlonass;
    const int last = n - 4 < lastSatelliteField ? n - 4 : lastSatelliteField;
    for (int i = 3; i <= last; ++i) {
        const int32_t s = LeadingInteger(gsa.Field(i));
        if (gps && s >= 1 && s <= 32)
            AddCollected(SystemGps, uint8_t(s));
        else if (glonass && s >= 65 && s <= 88)
            AddCollected(SystemGlonass, uint8_t(s - 64));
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
