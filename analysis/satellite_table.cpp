#include "satellite_table.h"

#include "binr2_records.h"
#include "binr_records.h"
#include "nmea_fields.h"

#include <cstring>

namespace {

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
    switch (value) {
    case Binr2SatelliteList::SystemGlonass:
        return SystemGlonass;
    case Binr2SatelliteList::SystemGps:
        return SystemGps;
    case Binr2SatelliteList::SystemSbas:
        return SystemSbas;
    case Binr2SatelliteList::SystemGalileo:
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
    if (std::strncmp(address, "GAGSV", 5) == 0)
        return GsvTalker::Galileo;
    return GsvTalker::Other;
}

SatelliteEntry GsvSatellite(int32_t identifier, GsvTalker talker, bool glonassSeen)
{
    SatelliteEntry e;
    const int number = uint8_t(identifier);
    e.number = uint8_t(number);
    if (number == 0)
        e.system = SystemNone;
    else if (talker == GsvTalker::Galileo && number <= 36)
        e.system = SystemGll; // Galileo's own numbers, as NMEA 4.10 gives them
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

bool GsvGathering::TakesSignal(const NmeaSentenceTable &sentence, GsvTalker talker)
{
    // Four fields before the satellites and four per satellite: one more
    // is the signal.
    const int n = sentence.count;
    if (talker == GsvTalker::Other || n < 5 || n % 4 != 1)
        return true;
    const int32_t signal = LeadingInteger(Field(sentence, n - 1));
    int32_t &gathered = signal_[int(talker)];
    if (gathered == NoSignal)
        gathered = signal;
    return signal == gathered;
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
    if (LeadingInteger(Field(sentence, 1)) == LeadingInteger(Field(sentence, 2))) {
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
        e = GsvSatellite(LeadingInteger(Field(sentence, 4 + 4 * i)), talker, glonassSeen);
        if (e.system == SystemNone)
            continue;
        e.elevation = LeadingInteger(Field(sentence, 5 + 4 * i));
        e.azimuth = LeadingInteger(Field(sentence, 6 + 4 * i));
        e.snr = uint8_t(LeadingInteger(Field(sentence, 7 + 4 * i)));
        MarkUsed(e, used);
    }
    if (n > 0)
        count_ = uint8_t(count_ + n < SatelliteTable::Capacity ? count_ + n : SatelliteTable::Capacity);
}
