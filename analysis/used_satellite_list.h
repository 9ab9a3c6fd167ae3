#pragma once
// The satellites that the newest solution uses: a short list of (system,
// satellite number) pairs in fixed storage. The satellites window builds it;
// the position window counts its entries per system and the sky view marks
// the satellites it holds.

#include "satellite_table.h" // UsedSatellite, UsedSatellitesView and the SystemCode values

#include <cstdint>

struct NmeaSentenceTable;

class UsedSatelliteList {
public:
    static constexpr int Capacity = 64;
    // The NMEA collection counts at most this many entries.
    static constexpr int NmeaLimit = 63;

    void Clear() { count_ = 0; }

    // Appends an entry. A full list (Capacity entries) keeps what it holds and
    // the entry is dropped; returns whether it was kept.
    bool Add(uint8_t system, uint8_t number);

    // The NMEA collection rule: the entry is stored at position Count(), and
    // the count goes up only while it is below NmeaLimit, so a list that
    // counts NmeaLimit entries drops every later one.
    void AddCollected(uint8_t system, uint8_t number);

    // Collects the satellites of one GSA sentence, from the satellite fields
    // of its layout, each read as a leading integer: GPS, GLONASS, Galileo,
    // BeiDou, QZSS and NavIC satellites; SBAS numbers are ignored. A system
    // identifier places every number in its system: 1 GPS, 2 GLONASS, 3
    // Galileo, 4 BeiDou, 5 QZSS, 6 NavIC (each numbered from 1); without
    // one (or with the field empty), the talkers GA, GB, BD, GQ and GI name the system, and for the
    // others 1 to 32 are GPS, 65 to 88 GLONASS and 151 to 186 Galileo, as in
    // GSV. Entries go in by AddCollected.
    void CollectGsa(const NmeaSentenceTable &gsa);

    // Ascending by system code, then by number (both unsigned): count - 1
    // bubble passes over adjacent pairs, exchanging a pair whose first entry
    // is greater.
    void Sort();

    int Count() const { return count_; }
    // The list as the satellite table reads it to mark used satellites.
    UsedSatellitesView View() const { return {entries_, count_}; }
    const UsedSatellite &operator[](int i) const { return entries_[i]; }
    const UsedSatellite *begin() const { return entries_; }
    const UsedSatellite *end() const { return entries_ + count_; }

    // Entries with this system code.
    int CountOf(uint8_t system) const;
    // Whether some entry has this system and number.
    bool Contains(uint8_t system, uint8_t number) const;

private:
    UsedSatellite entries_[Capacity] = {};
    uint8_t count_ = 0;
};
