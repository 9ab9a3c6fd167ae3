#pragma once
// The table of satellites in view that the receiver reports, rebuilt from
// NMEA GSV cycles or from the binary satellite lists: each satellite once,
// with the signal-to-noise ratio of each of its signals.

#include "gnss_signals.h"

#include <cstdint>

struct BinrSatelliteList;
struct Binr2SatelliteList;
struct NmeaSentenceTable;

// SystemCode values; 0 marks an empty entry.
enum SatelliteSystem : uint8_t {
    SystemNone = 0,
    SystemGps = 1,
    SystemGlonass = 2,
    SystemSbas = 4,
    SystemGll = 8, // Galileo
    SystemQ = 16,
    SystemBeidou = 32,
    SystemQzss = 64,
    SystemNavic = 128,
};

// One signal of a satellite: its NMEA signal identifier and its ratio.
struct SatelliteSignal {
    uint8_t id = UnnamedSignal;
    uint8_t snr = 0; // dB-Hz
};

struct SatelliteEntry {
    static constexpr int MaxSignals = 4;

    uint8_t system = SystemNone;
    uint8_t number = 0;
    uint8_t snr = 0;  // dB-Hz: the strongest of its signals
    uint8_t used = 0; // 1 when the solution uses the satellite
    int32_t elevation = 0; // degrees
    int32_t azimuth = 0;   // degrees
    // In SignalOrder; the binary lists give one, unnamed.
    uint8_t signalCount = 0;
    SatelliteSignal signalLevels[MaxSignals];
};

struct SatelliteTable {
    static constexpr int Capacity = 64;
    uint8_t count = 0;
    SatelliteEntry entries[Capacity] = {};
};

// The complete table that the sky view and the bars draw.
using SkySnapshot = SatelliteTable;

// One satellite that the solution uses, as the satellites window lists it.
struct UsedSatellite {
    uint8_t system = 0;
    uint8_t number = 0;
};

// The used satellites, read in place; an empty view marks nothing used.
struct UsedSatellitesView {
    const UsedSatellite *entries = nullptr;
    int count = 0;
};

// used = 1 when the view holds the entry's system and number, else 0.
void MarkUsed(SatelliteEntry &entry, UsedSatellitesView used);

// Ascending by system code, then by number, over the first `count` entries.
void SortSatellites(SatelliteTable &table);

// Rebuilds the whole table from a binary list. BINR's GPS numbers above 32
// belong to the "Q" system; BINR2 gives tenths and its own system values.
void FillFromBinr(SatelliteTable &table, const BinrSatelliteList &list, UsedSatellitesView used);
void FillFromBinr2(SatelliteTable &table, const Binr2SatelliteList &list, UsedSatellitesView used);

// The system code that a BINR2 list entry's system value stands for; 0 for
// a value this program does not know.
uint8_t Binr2SystemCode(uint8_t value);

// The talkers whose GSV sentences are gathered; BD and GB are both BeiDou.
enum class GsvTalker : uint8_t { Gps, Glonass, Galileo, Beidou, Qzss, Navic, Other };
GsvTalker GsvTalkerOf(const NmeaSentenceTable &sentence);

// Gathers GSV sentences into cycles, one for each talker and signal: since
// NMEA 4.10 a receiver sends a cycle per signal, each naming its signal in
// a last field. A cycle is complete when its sentences 1 to n have come in
// order; its satellites then replace those of the talker's and signal's
// cycle before. The sky is the union of the latest complete cycles, so it
// does not depend on where a receiver puts its GSV sentences among the
// others. A cycle that its receiver stops sending is left out of the sky
// once another talker or signal has completed three cycles since it came.
class GsvGathering {
public:
    static constexpr int MaxCycles = 18; // six talkers with three signals each

    // Takes one sentence; returns whether it completed a cycle. A sentence
    // that does not follow the one before it in its cycle abandons that
    // cycle (the complete one before it stays).
    bool Take(const NmeaSentenceTable &sentence, GsvTalker talker, bool glonassSeen);
    // Whether some cycle is complete.
    bool AnyComplete() const { return completed_ != 0; }
    // The union of the latest complete cycles, sorted by system and number,
    // each satellite once with all its signals, those in `used` marked.
    void BuildSky(UsedSatellitesView used, SatelliteTable &sky) const;

private:
    struct Satellite {
        uint8_t system = SystemNone;
        uint8_t number = 0;
        uint8_t snr = 0;
        int16_t elevation = 0;
        int16_t azimuth = 0;
    };
    struct Satellites {
        uint8_t count = 0;
        Satellite entries[SatelliteTable::Capacity];
    };
    struct Cycle {
        GsvTalker talker = GsvTalker::Other;
        uint8_t signal = UnnamedSignal;
        bool complete = false; // `lists[latest]` holds a complete cycle of the sky
        uint8_t latest = 0;    // which of `lists` holds it; the other is being gathered
        int32_t nextSentence = 0; // 0: no cycle being gathered
        int32_t sentences = 0;
        // The number of cycles completed when it last completed, and when it
        // completed the time before.
        uint32_t completedAt = 0;
        uint32_t completedBefore = 0;
        Satellites lists[2];
    };

    Cycle *CycleOf(GsvTalker talker, uint8_t signal);
    void Complete(Cycle &cycle);

    Cycle cycles_[MaxCycles];
    int cycleCount_ = 0;
    uint32_t completed_ = 0;
};

// The system and number of an NMEA satellite identifier, as GSV gives it.
// System 0 for identifier 0 and for those no system claims. GPGSV, GLGSV
// and GAGSV share one numbering (GPS 1 to 32, SBAS 33 to 63, GLONASS 64 to
// 88, Galileo above 150; a GAGSV identifier up to 36 is the Galileo
// satellite of that number); BeiDou, QZSS and NavIC are numbered within
// their talkers as NMEA 4.11 numbers them (BeiDou 1 to 63, QZSS 1 to 10,
// NavIC 1 to 14), and older BeiDou and QZSS numbers (BeiDou 201 to 255,
// QZSS PRNs 193 to 202) are taken too.
SatelliteEntry GsvSatellite(int32_t identifier, GsvTalker talker, bool glonassSeen);
