#include "satellite_table.h"

#include "binr2_records.h"
#include "binr_records.h"
#include "nmea_reader.h"

#include <cstring>

namespace {

// Leading sign and digits of a field; anything else ends the number, an
// empty field gives 0 and the value saturates at the 32-bit limits. A field
// beyond the sentence's own also reads 0.
int32_t FieldInteger(const NmeaSentenceTable &sentence, int k)
{
    if (k >= sentence.count)
        return 0;
    const char *p = sentence.Field(k);
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT32_MAX)
            return negative ? INT32_MIN : INT32_MAX;
    }
    return int32_t(negative ? -value : value);
}

bool Precedes(const SatelliteEntry &a, const SatelliteEntry &b)
{
    return a.system < b.system || (a.system == b.system && a.number < b.number);
}

} // namespace

void MarkUsed(SatelliteEntry &entry, UsedSatellitesView used)
{
    entry.used = 0;
    for (int i = 0; i < used.count; ++i)
        if (used.entries[i].system == entry.system && used.entries[i].number == entry.number)
            entry.used = 1;
}

void SortSatellites(SatelliteTable &table)
{
    const int n = table.count;
    for (int pass = 0; pass + 1 < n; ++pass)
        for (int i = 0; i + 1 < n; ++i)
            if (Precedes(table.entries[i + 1], table.entries[i])) {
                const SatelliteEntry swap = table.entries[i];
                table.entries[i] = table.entries[i + 1];
                table.entries[i + 1] = swap;
            }
}

// How many entries of a received list the table takes.
static int EntriesTaken(int listCount)
{
    return listCount < 0 ? 0 : listCount < SatelliteTable::Capacity ? listCount : SatelliteTable::Capacity;
}

void FillFromBinr(SatelliteTable &table, const BinrSatelliteList &list, UsedSatellitesView used)
{
    const int count = EntriesTaken(list.count);
    for (int i = 0; i < count; ++i) {
        const BinrSatelliteList::Entry &from = list.entries[i];
        SatelliteEntry &to = table.entries[i];
        to.system = from.System;
        to.number = from.Number;
        if (to.system == SystemGps && to.number > 32) {
            to.system = SystemQ;
            to.number = uint8_t(to.number - 32);
        }
        to.elevation = from.Elevation;
        to.azimuth = from.Azimuth;
        to.snr = from.SignalToNoise;
        MarkUsed(to, used);
    }
    table.count = uint8_t(count);
}

uint8_t Binr2SystemCode(uint8_t value)
{
    switch (value & 7) {
    case 1:
        return SystemGlonass;
    case 2:
        return SystemGps;
    case 3:
        return SystemSbas;
    case 4:
        return SystemGll;
    default:
        return SystemNone;
    }
}

void FillFromBinr2(SatelliteTable &table, const Binr2SatelliteList &list, UsedSatellitesView used)
{
    const int count = EntriesTaken(list.count);
    for (int i = 0; i < count; ++i) {
        const Binr2SatelliteList::Entry &from = list.entries[i];
        SatelliteEntry &to = table.entries[i];
        to.system = Binr2SystemCode(from.System);
        to.number = from.Number;
        to.elevation = from.Elevation / 10;
        to.azimuth = from.Azimuth / 10;
        to.snr = uint8_t(from.SignalToNoise / 10);
        MarkUsed(to, used);
    }
    table.count = uint8_t(count);
}

GsvTalker GsvTalkerOf(const NmeaSentenceTable &sentence)
{
    if (sentence.count == 0)
        return GsvTalker::Other;
    const char *address = sentence.Field(0);
    if (std::strncmp(address, "GPGSV", 5) == 0)
        return GsvTalker::Gps;
    if (std::strncmp(address, "GLGSV", 5) == 0)
        return GsvTalker::Glonass;
    return GsvTalker::Other;
}

SatelliteEntry GsvSatellite(int32_t identifier, GsvTalker talker, bool glonassSeen)
{
    SatelliteEntry e;
    const int number = uint8_t(identifier);
    e.number = uint8_t(number);
    if (number == 0)
        e.system = SystemNone;
    else if (number <= 32)
        e.system = SystemGps;
    else if (glonassSeen && talker == GsvTalker::Gps && number > 64) {
        e.system = SystemQ;
        e.number = uint8_t(number - 64);
    } else if (number >= 64 && number <= 88) {
        e.system = SystemGlonass;
        e.number = uint8_t(number - 64);
    } else if (number <= 63) {
        e.system = SystemSbas;
        e.number = uint8_t(number + 87);
    } else if (number > 150) {
        e.system = SystemGll; // 201 and 202 become 51 and 52, shown as GA and GB
        e.number = uint8_t(number - 150);
    } else {
        e.system = SystemNone; // 89 to 150
    }
    return e;
}

bool GsvGathering::FinishCycle(GsvTalker talker, SatelliteTable &table, SkySnapshot &snapshot, bool sort)
{
    const bool due = (talker == GsvTalker::Gps && gpgsvComplete_) || (talker == GsvTalker::Glonass && glgsvComplete_);
    if (!due)
        return false;
    table.count = count_;
    if (sort)
        SortSatellites(table);
    count_ = 0;
    snapshot = table;
    gpgsvComplete_ = false;
    glgsvComplete_ = false;
    return true;
}

void GsvGathering::Take(const NmeaSentenceTable &sentence, GsvTalker talker, bool glonassSeen,
                        SatelliteTable &table, UsedSatellitesView used)
{
    if (FieldInteger(sentence, 1) == FieldInteger(sentence, 2)) {
        if (talker == GsvTalker::Gps)
            gpgsvComplete_ = true;
        else if (talker == GsvTalker::Glonass)
            glgsvComplete_ = true;
    }
    const int n = (int(sentence.count) - 3) / 4;
    for (int i = 0; i < n; ++i) {
        const int k = count_ + i;
        if (k >= SatelliteTable::Capacity)
            break;
        SatelliteEntry &e = table.entries[k];
        e = GsvSatellite(FieldInteger(sentence, 4 + 4 * i), talker, glonassSeen);
        if (e.system == SystemNone)
            continue;
        e.elevation = FieldInteger(sentence, 5 + 4 * i);
        e.azimuth = FieldInteger(sentence, 6 + 4 * i);
        e.snr = uint8_t(FieldInteger(sentence, 7 + 4 * i));
        MarkUsed(e, used);
    }
    if (n > 0)
        count_ = uint8_t(count_ + n < SatelliteTable::Capacity ? count_ + n : SatelliteTable::Capacity);
}
