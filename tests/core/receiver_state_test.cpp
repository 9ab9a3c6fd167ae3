// The receiver state fed with a real log of a receiver that speaks NMEA 4.11
// and tracks five systems: GSA sentences of 19 fields, one per system.

#include "receiver_state.h"
#include "solution_filters.h"

#include "nmea_reader.h"
#include "used_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Played {
    std::vector<Solution> solutions;
    std::vector<UsedSatelliteList> epochs; // each whole epoch's used satellites
    std::vector<SkySnapshot> skies;
};

Played Play(const char *log)
{
    std::ifstream in(std::string(TALVENOR_TEST_SOURCE_DIR "/data/nmea/") + log, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << log;
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    NmeaReader reader;
    ReceiverState state;
    Played played;
    for (const char c : bytes) {
        const int kind = reader.PushByte(uint8_t(c));
        if (kind <= 0)
            continue;
        const uint32_t change = state.TakeNmea(reader, kind);
        if (change & ReceiverState::SolutionChanged)
            played.solutions.push_back(state.Newest());
        if (change & ReceiverState::UsedEpochEnded)
            played.epochs.push_back(state.EpochUsed());
        if (change & ReceiverState::SkyChanged)
            played.skies.push_back(state.Sky());
    }
    return played;
}

} // namespace

// Each epoch: GPS 13 16 21 15 10 29 27 20, GLONASS 82 66 81, Galileo 07 12 33
// and six BeiDou satellites, then PDOP 1.05, HDOP 0.64, VDOP 0.83 in every
// sentence of the first epochs.
TEST(ReceiverStateRealLog, NmeaFourElevenGsaGivesSystemsAndDilutions)
{
    const Played played = Play("gpsd_ublox-zed-f9p-nmea.nmea");
    ASSERT_EQ(played.solutions.size(), 30u); // the first RMC, then 29 GGA
    ASSERT_GE(played.epochs.size(), 2u);
    EXPECT_EQ(Entries(played.epochs[1]), (Pairs{{SystemGps, 10}, {SystemGps, 13}, {SystemGps, 15}, {SystemGps, 16},
                                                 {SystemGps, 20}, {SystemGps, 21}, {SystemGps, 27}, {SystemGps, 29},
                                                 {SystemGlonass, 2}, {SystemGlonass, 17}, {SystemGlonass, 18},
                                                 {SystemGll, 7}, {SystemGll, 12}, {SystemGll, 33}}));

    // The second GGA counts what the first epoch collected.
    const Solution &s = played.solutions[2];
    EXPECT_EQ(s.usedGps, 8);
    EXPECT_EQ(s.usedGlonass, 3);
    EXPECT_EQ(s.usedGalileo, 3);
    EXPECT_TRUE(s.usedGalileoGiven);
    EXPECT_EQ(s.pdop, 1.05f);
    EXPECT_EQ(s.hdop, 0.64f);
    EXPECT_EQ(s.vdop, 0.83f);

    // Every VDOP of the log lies between 0.83 and 1.08: a limit of 2.0
    // accepts every solution.
    SolutionFilters filters;
    filters.maxVdop = 2.0f;
    for (const Solution &solution : played.solutions)
        EXPECT_TRUE(Accepts(solution, filters)) << solution.vdop;

    // Each epoch sends two GSV cycles per system, one per signal, each
    // naming its signal last: the sky lists each satellite once, from the
    // first signal, all three systems together once their cycles have come.
    // GAGSV numbers are Galileo's own: Galileo 7, 12 and 33 are marked used,
    // and no GPS satellite stands for a Galileo one:
    // the sky holds the log's twelve GPS, ten GLONASS and nine Galileo satellites.
    ASSERT_GE(played.skies.size(), 3u);
    for (size_t k = 1; k < played.skies.size(); ++k) {
        SCOPED_TRACE(k);
        const SkySnapshot &sky = played.skies[k];
        Pairs all;
        std::vector<int> usedGalileo;
        int gps = 0, glonass = 0, galileo = 0;
        for (int i = 0; i < sky.count; ++i) {
            const SatelliteEntry &e = sky.entries[i];
            all.emplace_back(e.system, e.number);
            gps += e.system == SystemGps;
            glonass += e.system == SystemGlonass;
            galileo += e.system == SystemGll;
            if (e.system == SystemGll && e.used)
                usedGalileo.push_back(e.number);
        }
        EXPECT_EQ(gps, 12);
        EXPECT_EQ(glonass, 10);
        EXPECT_EQ(galileo, 9);
        std::sort(all.begin(), all.end());
        EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
        for (int number : usedGalileo)
            EXPECT_TRUE(number == 7 || number == 12 || number == 33) << number;
        if (k == 1) {
            EXPECT_EQ(usedGalileo, (std::vector<int>{7, 12, 33}));
        }
    }
}
