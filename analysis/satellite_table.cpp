/*
 * Builds the satellite table by two routes. A binary list overwrites the table in one call. GSV
 * sentences instead pass through GsvGathering::Take, which sorts them into cycles by talker and
 * signal and collects satellites in a spare list until the last sentence arrives; BuildSky then
 * merges the complete cycles. Both routes end in MarkUsed, which compares the final system and
 * number, so any renumbering has to come first. Only BuildSky sorts; the binary fills leave the
 * entries in list order.
 */
#include "satellite_table.h"

#include "binr2_records.h"
#include "binr_records.h"
#include "nmea_fields.h"

#include <string_view>

namespace {

bool Precedes(const SatelliteEntry &a, const SatelliteEntry &b)
{
    return a.system < b.system || (a.system == b.system && a.number < b.number);
}

} // namespace

void MarkUsed(SatelliteEntry &entry, UsedSatellitesView used)
{
    // Cleared first because entries are filled in place and may still carry the mark of an earlier
    // table.
    entry.used = 0;
    for (int i = 0; i < used.count; ++i)
        if (used.entries[i].system == entry.system && used.entries[i].number == entry.number)
            entry.used = 1;
}

void SortSatellites(SatelliteTable &table)
{
    // A bubble sort: each pass carries the greatest remaining entry to the end, so n - 1 passes
    // do. Precedes is strict, so entries with equal system and number are never swapped and keep
    // their order.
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
    // Held at both ends, so -3 gives 0 and 80 gives 64: the fills never write past the table, and
    // the result fits its 8-bit count.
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
        // GPS 33 becomes number 1 of SystemQ. This has to precede MarkUsed, which looks for the
        // renumbered pair in the used list.
        if (to.system == SystemGps && to.number > 32) {
            to.system = SystemQ;
            to.number = uint8_t(to.number - 32);
        }
        to.elevation = from.Elevation;
        to.azimuth = from.Azimuth;
        to.snr = from.SignalToNoise;
        // Levels after the first may remain from an earlier table; the count of 1 is what hides
        // them.
        to.signalCount = 1;
        to.signalLevels[0] = {UnnamedSignal, to.snr};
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
        // An entry of unknown system is kept with SystemNone, whereas the GSV route drops such
        // satellites.
        to.system = Binr2SystemCode(from.System);
        to.number = from.Number;
        // The division drops the tenths rather than rounding: 457 gives 45 degrees.
        to.elevation = from.Elevation / 10;
        to.azimuth = from.Azimuth / 10;
        to.snr = uint8_t(from.SignalToNoise / 10);
        to.signalCount = 1;
        to.signalLevels[0] = {UnnamedSignal, to.snr};
        MarkUsed(to, used);
    }
    table.count = uint8_t(count);
}

GsvTalker GsvTalkerOf(const NmeaSentenceTable &sentence)
{
    if (sentence.count == 0)
        return GsvTalker::Other;
    const std::string_view address = Field(sentence, 0);
    // The length is tested first because substr throws when its start lies past the end of the
    // text.
    if (address.size() < 5 || address.substr(2, 3) != "GSV")
        return GsvTalker::Other;
    const std::string_view talker = address.substr(0, 2);
    if (talker == "GP")
        return GsvTalker::Gps;
    if (talker == "GL")
        return GsvTalker::Glonass;
    if (talker == "GA")
        return GsvTalker::Galileo;
    if (talker == "GB" || talker == "BD")
        return GsvTalker::Beidou;
    if (talker == "GQ")
        return GsvTalker::Qzss;
    if (talker == "GI")
        return GsvTalker::Navic;
    return GsvTalker::Other;
}

namespace {

SatelliteEntry InSystem(uint8_t system, int number)
{
    SatelliteEntry e;
    e.system = system;
    e.number = uint8_t(number);
    return e;
}

} // namespace

SatelliteEntry GsvSatellite(int32_t identifier, GsvTalker talker, bool glonassSeen)
{
    // Only the low eight bits are kept, so the ranges below need no bound above 255: BeiDou's
    // open-ended test covers 201 to 255, giving 1 to 55.
    const int number = uint8_t(identifier);
    switch (talker) {
    case GsvTalker::Beidou:
        if (number >= 1 && number <= 63)
            return InSystem(SystemBeidou, number);
        if (number >= 201)
            return InSystem(SystemBeidou, number - 200);
        return InSystem(SystemNone, number);
    case GsvTalker::Qzss:
        if (number >= 1 && number <= 10)
            return InSystem(SystemQzss, number);
        if (number >= 193 && number <= 202)
            return InSystem(SystemQzss, number - 192);
        return InSystem(SystemNone, number);
    case GsvTalker::Navic:
        return InSystem(number >= 1 && number <= 14 ? SystemNavic : SystemNone, number);
    default:
        break;
    }
    if (number == 0)
        return InSystem(SystemNone, number);
    // From here the order of the tests decides. A low Galileo number must be caught before the GPS
    // test, which would claim 1 to 32 for any talker left.
    if (talker == GsvTalker::Galileo && number <= 36)
        return InSystem(SystemGll, number); // Galileo's own numbers, as NMEA 4.10 gives them
    if (number <= 32)
        return InSystem(SystemGps, number);
    // Ahead of the GLONASS test because the ranges overlap: from the GPS talker, 65 is number 1 of
    // SystemQ once GLONASS has been seen, and GLONASS 1 before that.
    if (glonassSeen && talker == GsvTalker::Gps && number > 64)
        return InSystem(SystemQ, number - 64);
    if (number >= 64 && number <= 88)
        return InSystem(SystemGlonass, number - 64);
    // 1 to 32 are gone by now, so this takes 33 to 63 and gives 120 to 150.
    if (number <= 63)
        return InSystem(SystemSbas, number + 87);
    if (number > 150)
        return InSystem(SystemGll, number - 150);
    return InSystem(SystemNone, number); // 89 to 150
}

// Finds the cycle of this talker and signal or sets up a fresh one; never returns null. Slots are
// not freed, only reused once all are taken.
GsvGathering::Cycle *GsvGathering::CycleOf(GsvTalker talker, uint8_t signal)
{
    for (int i = 0; i < cycleCount_; ++i)
        if (cycles_[i].talker == talker && cycles_[i].signal == signal)
            return &cycles_[i];
    Cycle *slot = nullptr;
    if (cycleCount_ < MaxCycles) {
        slot = &cycles_[cycleCount_++];
    } else {
        // All taken: the one that completed longest ago makes room.
        slot = &cycles_[0];
        // A cycle that has never completed has completedAt 0 and so is the first to go; among
        // equals the lowest slot goes.
        for (Cycle &c : cycles_)
            if (c.completedAt < slot->completedAt)
                slot = &c;
    }
    *slot = Cycle{};
    slot->talker = talker;
    slot->signal = signal;
    return slot;
}

// A cycle that has not come again while this one completed three times
// (twice before now) has been left out of at least one whole round of the
// receiver's cycles, whatever their order: it leaves the sky.
void GsvGathering::Complete(Cycle &cycle)
{
    // Must run before the stamps below move on. If another cycle last completed as number 4 and
    // this one as 5 and 6, completedBefore is 5 when it completes again as 7, and the other is
    // dropped. It keeps its slot and returns to the sky when it next completes.
    for (int i = 0; i < cycleCount_; ++i) {
        Cycle &other = cycles_[i];
        if (&other != &cycle && cycle.completedBefore > other.completedAt)
            other.complete = false;
    }
    // Swaps the roles of the two lists: the one just gathered becomes the sky's, and the old one
    // is free for the next cycle.
    cycle.latest ^= 1;
    cycle.complete = true;
    cycle.completedBefore = cycle.completedAt;
    // Incremented before use, so the first completion is number 1 and 0 still means never
    // completed.
    cycle.completedAt = ++completed_;
    cycle.nextSentence = 0;
}

bool GsvGathering::Take(const NmeaSentenceTable &sentence, GsvTalker talker, bool glonassSeen)
{
    if (talker == GsvTalker::Other)
        return false;
    // Four fields before the satellites and four per satellite: one more
    // is the signal.
    const int fields = sentence.count;
    // The address counts as a field: four satellites make 20 fields, or 21 with a signal.
    const bool signalGiven = fields >= 5 && fields % 4 == 1;
    Cycle &cycle = *CycleOf(talker, signalGiven ? SignalOfField(Field(sentence, fields - 1)) : UnnamedSignal);

    const int32_t sentences = LeadingInteger(Field(sentence, 1));
    const int32_t number = LeadingInteger(Field(sentence, 2));
    // The list that the sky is not reading, so a cycle broken off halfway leaves the last complete
    // one untouched.
    Satellites &gathered = cycle.lists[cycle.latest ^ 1];
    // Sentence 1 starts afresh even in the middle of a cycle. Any other must be the expected one
    // and state the same total: if 2 of 3 is lost, 3 is refused, and so is everything until the
    // next 1.
    if (number == 1) {
        gathered.count = 0;
        cycle.sentences = sentences;
    } else if (number < 1 || number != cycle.nextSentence || sentences != cycle.sentences) {
        cycle.nextSentence = 0;
        return false;
    }
    cycle.nextSentence = number + 1;

    // The division discards a signal field: 20 and 21 fields both give 4 satellites.
    const int n = (fields - 3) / 4;
    for (int i = 0; i < n && gathered.count < SatelliteTable::Capacity; ++i) {
        const SatelliteEntry e = GsvSatellite(LeadingInteger(Field(sentence, 4 + 4 * i)), talker, glonassSeen);
        if (e.system == SystemNone)
            continue;
        Satellite &s = gathered.entries[gathered.count++];
        s.system = e.system;
        s.number = e.number;
        s.elevation = int16_t(LeadingInteger(Field(sentence, 5 + 4 * i)));
        s.azimuth = int16_t(LeadingInteger(Field(sentence, 6 + 4 * i)));
        s.snr = uint8_t(LeadingInteger(Field(sentence, 7 + 4 * i)));
    }
    if (number != sentences)
        return false;
    // A cycle that listed no satellites completes as well, and so clears this talker's and
    // signal's share of the sky.
    Complete(cycle);
    return true;
}

namespace {

SatelliteEntry *Find(SatelliteTable &table, uint8_t system, uint8_t number)
{
    for (int i = 0; i < table.count; ++i)
        if (table.entries[i].system == system && table.entries[i].number == number)
            return &table.entries[i];
    return nullptr;
}

// Adds a signal in its place by SignalOrder; a signal the entry has already,
// or one beyond MaxSignals, is not added.
void AddSignal(SatelliteEntry &e, SatelliteSignal signal)
{
    const int order = SignalOrder(e.system, signal.id);
    int at = 0;
    // The levels are already in order, so a signal that is present is met before the loop can
    // break at a later one.
    for (; at < e.signalCount; ++at) {
        if (e.signalLevels[at].id == signal.id)
            return;
        if (SignalOrder(e.system, e.signalLevels[at].id) > order)
            break;
    }
    if (e.signalCount == SatelliteEntry::MaxSignals)
        return;
    // Moves from the end downwards so that no level is overwritten before it has been copied.
    for (int k = e.signalCount; k > at; --k)
        e.signalLevels[k] = e.signalLevels[k - 1];
    e.signalLevels[at] = signal;
    ++e.signalCount;
    if (signal.snr > e.snr)
        e.snr = signal.snr;
}

} // namespace

void GsvGathering::BuildSky(UsedSatellitesView used, SatelliteTable &sky) const
{
    sky.count = 0;
    for (int c = 0; c < cycleCount_; ++c) {
        const Cycle &cycle = cycles_[c];
        if (!cycle.complete)
            continue;
        const Satellites &list = cycle.lists[cycle.latest];
        for (int i = 0; i < list.count; ++i) {
            const Satellite &s = list.entries[i];
            SatelliteEntry *e = Find(sky, s.system, s.number);
            if (e == nullptr) {
                // Goes on instead of stopping: a later satellite may already be in the full table
                // and still gain a signal.
                if (sky.count == SatelliteTable::Capacity)
                    continue;
                // The slot may hold a satellite of an earlier sky; it is reset because AddSignal
                // builds on its signal count and strongest ratio. Elevation and azimuth come from
                // the first cycle that lists the satellite.
                e = &sky.entries[sky.count++];
                *e = SatelliteEntry{};
                e->system = s.system;
                e->number = s.number;
                e->elevation = s.elevation;
                e->azimuth = s.azimuth;
            }
            AddSignal(*e, {cycle.signal, s.snr});
        }
    }
    for (int i = 0; i < sky.count; ++i)
        MarkUsed(sky.entries[i], used);
    SortSatellites(sky);
}
