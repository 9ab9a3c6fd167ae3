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

    // Collects the satellites of one GSA sentence: each field from 3 up to
    // the fourth before the end, and at most to 14 (the last satellite field
    // of a sentence of 18 fields, address included, or of 19 with the system
    // identifier), read as a leading integer s: 1 to 32 is GPS satellite s,
    // 65 to 88 GLONASS satellite s - 64; anything else is ignored. A system
    // identifier (field 18) other than 1 (GPS) or 2 (GLONASS) names another
    // system's numbers, which are all ignored; 1 admits only GPS numbers and
    // 2 only GLONASS ones. Entries go in by AddCollected.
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
