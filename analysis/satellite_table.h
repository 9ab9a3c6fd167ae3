#pragma once
// The table of satellites in view that the receiver reports, rebuilt from
// NMEA GSV cycles or from the binary satellite lists, and the snapshot of
// it that the sky view draws.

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
    SystemGll = 8,
    SystemQ = 16,
};

struct SatelliteEntry {
    uint8_t system = SystemNone;
    uint8_t number = 0;
    uint8_t snr = 0;  // dB-Hz
    uint8_t used = 0; // 1 when the solution uses the satellite
    int32_t elevation = 0; // degrees
    int32_t azimuth = 0;   // degrees
};

struct SatelliteTable {
    static constexpr int Capacity = 64;
    uint8_t count = 0;
    SatelliteEntry entries[Capacity] = {};
};

// The copy of the table made at the end of each rebuild.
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

enum class GsvTalker : uint8_t { Gps, Glonass, Galileo, Other };
GsvTalker GsvTalkerOf(const NmeaSentenceTable &sentence);

// Gathers the satellites of GSV sentences into the table. A GPGSV or GLGSV
// cycle is complete once its last sentence is taken, but it becomes the
// table's content only when the next sentence of that talker arrives.
class GsvGathering {
public:
    // Step zero: whether the sentence's satellites are gathered at all.
    // Since NMEA 4.10 a receiver may send one GSV cycle per signal, each
    // naming its signal in a last field; of those only the signal that came
    // first for the talker is gathered, so that each satellite is listed
    // once. Sentences that name no signal are always gathered.
    bool TakesSignal(const NmeaSentenceTable &sentence, GsvTalker talker);

    // Step one for a new sentence: when it follows a complete cycle of its
    // talker, the table gets the gathered count (sorted when asked), the
    // snapshot copies it, and a new cycle begins. Returns whether that
    // happened; the table then stays as it is until Take.
    bool FinishCycle(GsvTalker talker, SatelliteTable &table, SkySnapshot &snapshot, bool sort);

    // Step two: the sentence's satellites go into the table after those
    // already gathered; those beyond the table's capacity are dropped.
    // `glonassSeen`: GLGSV sentences have arrived, so GPGSV numbers above
    // 64 are the "Q" system's.
    void Take(const NmeaSentenceTable &sentence, GsvTalker talker, bool glonassSeen, SatelliteTable &table,
              UsedSatellitesView used);

    uint8_t Count() const { return count_; }
    bool GpgsvComplete() const { return gpgsvComplete_; }
    bool GlgsvComplete() const { return glgsvComplete_; }

private:
    static constexpr int32_t NoSignal = -1;
    int32_t signal_[3] = {NoSignal, NoSignal, NoSignal}; // the gathered signal of each talker
    uint8_t count_ = 0;
    bool gpgsvComplete_ = false;
    bool glgsvComplete_ = false;
};

// The system and number of an NMEA satellite identifier, as GSV gives it.
// System 0 for identifier 0 and for 89 to 150, which no system claims. A
// GAGSV identifier up to 36 is the Galileo satellite of that number.
SatelliteEntry GsvSatellite(int32_t identifier, GsvTalker talker, bool glonassSeen);
