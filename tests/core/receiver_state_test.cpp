// The receiver state fed with real logs of receivers that speak NMEA 4.10
// and 4.11 (GSA sentences of 19 fields, one per system; a GSV cycle per
// signal) and with the simulated receiver's four systems and two signals.

#include "receiver_state.h"
#include "solution_filters.h"

#include "nmea_messages.h"
#include "nmea_reader.h"
#include "scenario.h"
#include "used_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Played {
    std::vector<Solution> solutions;
    std::vector<UsedSatelliteList> epochs; // each whole epoch's used satellites
    std::vector<SkySnapshot> skies;
};

std::string LogBytes(const char *log)
{
    std::ifstream in(std::string(TALVENOR_TEST_SOURCE_DIR "/data/nmea/") + log, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << log;
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

Played PlayBytes(const std::string &bytes)
{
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

Played Play(const char *log) { return PlayBytes(LogBytes(log)); }

// The sky as text, a system at a time: "BeiDou 10: B1I -" names the
// system, counts its satellites and names the signals they have, in
// order ("-" a signal without a name); each satellite "number:ratio/ratio",
// used ones with "*", when `satellites`.
std::string Describe(const SkySnapshot &sky, bool satellites = false)
{
    const struct {
        uint8_t code;
        const char *name;
    } systems[] = {{SystemGps, "GPS"},     {SystemGlonass, "GLONASS"}, {SystemSbas, "SBAS"}, {SystemGll, "Galileo"},
                   {SystemBeidou, "BeiDou"}, {SystemQzss, "QZSS"},     {SystemNavic, "NavIC"}};
    std::string out;
    for (const auto &system : systems) {
        int count = 0;
        std::vector<uint8_t> ids;
        std::string listed;
        for (int i = 0; i < sky.count; ++i) {
            const SatelliteEntry &e = sky.entries[i];
            if (e.system != system.code)
                continue;
            ++count;
            listed += " " + std::to_string(e.number) + (e.used ? "*" : "") + ":";
            for (int k = 0; k < e.signalCount; ++k) {
                listed += (k ? "/" : "") + std::to_string(e.signalLevels[k].snr);
                if (std::find(ids.begin(), ids.end(), e.signalLevels[k].id) == ids.end())
                    ids.push_back(e.signalLevels[k].id);
            }
        }
        if (count == 0)
            continue;
        std::sort(ids.begin(), ids.end(), [&](uint8_t a, uint8_t b) {
            return SignalOrder(system.code, a) < SignalOrder(system.code, b);
        });
        out += std::string(out.empty() ? "" : "; ") + system.name + " " + std::to_string(count) + ":";
        for (uint8_t id : ids) {
            const std::string name = SignalName(system.code, id);
            out += " " + (name.empty() ? std::string("-") : name);
        }
        if (satellites)
            out += " |" + listed;
    }
    return out;
}

// Each satellite of the sky once.
bool EachOnce(const SkySnapshot &sky)
{
    Pairs all;
    for (int i = 0; i < sky.count; ++i)
        all.emplace_back(sky.entries[i].system, sky.entries[i].number);
    std::sort(all.begin(), all.end());
    return std::adjacent_find(all.begin(), all.end()) == all.end();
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
    EXPECT_EQ(Entries(played.epochs[1]),
              (Pairs{{SystemGps, 10}, {SystemGps, 13}, {SystemGps, 15}, {SystemGps, 16}, {SystemGps, 20},
                     {SystemGps, 21}, {SystemGps, 27}, {SystemGps, 29}, {SystemGlonass, 2}, {SystemGlonass, 17},
                     {SystemGlonass, 18}, {SystemGll, 7}, {SystemGll, 12}, {SystemGll, 33}, {SystemBeidou, 8},
                     {SystemBeidou, 12}, {SystemBeidou, 13}, {SystemBeidou, 19}, {SystemBeidou, 21},
                     {SystemBeidou, 22}}));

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
    // naming its signal last: once the first epoch's eight cycles have
    // come, every sky lists each satellite once, with both its signals.
    // GAGSV numbers are Galileo's own: Galileo 7, 12 and 33 are marked
    // used, and no GPS satellite stands for a Galileo one.
    EXPECT_EQ(s.usedBeidou, 6);
    ASSERT_GE(played.skies.size(), 9u);
    for (size_t k = 7; k < played.skies.size(); ++k) {
        SCOPED_TRACE(k);
        const SkySnapshot &sky = played.skies[k];
        EXPECT_EQ(Describe(sky), "GPS 12: L1 L2C; GLONASS 10: G1 G2; Galileo 9: E1 E5b; BeiDou 10: B1I -");
        EXPECT_TRUE(EachOnce(sky));
        std::vector<int> usedGalileo;
        for (int i = 0; i < sky.count; ++i)
            if (sky.entries[i].system == SystemGll && sky.entries[i].used)
                usedGalileo.push_back(sky.entries[i].number);
        for (int number : usedGalileo)
            EXPECT_TRUE(number == 7 || number == 12 || number == 33) << number;
        if (k == 7) {
            EXPECT_EQ(usedGalileo, (std::vector<int>{7, 12, 33}));
        }
    }
}

struct LogCase {
    const char *name;
    const char *log;
    std::string sky; // the last sky, by Describe
};

void PrintTo(const LogCase &c, std::ostream *os) { *os << c.name; }

class MultiBandLog : public testing::TestWithParam<LogCase> {};

// The real logs with BeiDou: its satellites are in the sky, and each
// satellite has every signal its receiver names, each satellite once.
TEST_P(MultiBandLog, ShowsBeidouAndEverySignal)
{
    const Played played = Play(GetParam().log);
    ASSERT_FALSE(played.skies.empty());
    EXPECT_EQ(Describe(played.skies.back()), GetParam().sky);
    for (const SkySnapshot &sky : played.skies)
        ASSERT_TRUE(EachOnce(sky));
}

INSTANTIATE_TEST_SUITE_P(
    Logs, MultiBandLog,
    testing::Values(
        LogCase{"UbloxZedF9p", "gpsd_ublox-zed-f9p-nmea.nmea",
                "GPS 12: L1 L2C; GLONASS 10: G1 G2; Galileo 9: E1 E5b; BeiDou 10: B1I -"},
        // Signal 0, "all signals".
        LogCase{"QuectelL76k", "gpsd_quectel-l76k-nmea.nmea", "GPS 12: -; GLONASS 10: -; BeiDou 3: -"},
        // Its BDGSV names signal 4, B1A.
        LogCase{"TelitPls83", "gpsd_telit-pls83-w.nmea", "GPS 10: L1; GLONASS 10: G1; Galileo 13: E1; BeiDou 5: B1A"},
        LogCase{"SirfTrigBeidou", "gpsd_beidou-bd.nmea", "GPS 20: -; BeiDou 12: -"}),
    [](const testing::TestParamInfo<LogCase> &info) { return info.param.name; });

// The simulated receiver's NMEA 4.11, as it is made (GSV last in each epoch)
// and with each epoch's GSV sentences moved before its GGA: the same sky,
// each satellite once with both its signals (SBAS with L1 only), the
// ratios and used satellites of the last epoch; the solutions count the
// used satellites of each system, BeiDou's too.
TEST(ReceiverStateSimulated, FourSystemsTwoSignalsWhereverTheGsvSentencesGo)
{
    SimulatorOptions options;
    options.nmea411 = true;
    options.startUnixMs = 1765800000000;
    Scenario scenario(options);
    std::string asMade, gsvFirst;
    std::vector<SimEpoch> epochs(4);
    for (size_t k = 0; k < epochs.size(); ++k) {
        scenario.Compute(double(k), options.startUnixMs + 1000 * int64_t(k), epochs[k]);
        NmeaText text;
        AppendNmeaEpoch(text, epochs[k], options);
        const std::string epoch(text.view());
        asMade += epoch;
        const size_t gsv = epoch.find("$GPGSV");
        ASSERT_NE(gsv, std::string::npos);
        gsvFirst += epoch.substr(gsv) + epoch.substr(0, gsv);
    }
    const Played a = PlayBytes(asMade), b = PlayBytes(gsvFirst);
    ASSERT_FALSE(a.skies.empty());
    ASSERT_FALSE(b.skies.empty());
    EXPECT_EQ(Describe(b.skies.back(), true), Describe(a.skies.back(), true));

    EXPECT_EQ(Describe(a.skies.back()), "GPS 10: L1 L5; GLONASS 8: G1 G2; SBAS 2: L1; Galileo 7: E1 E5a; BeiDou 7: B1I B2a");
    // Each satellite of the last epoch once, with its ratios and used mark.
    const SimEpoch &last = epochs.back();
    std::set<std::string> made, shown;
    for (int i = 0; i < last.satelliteCount + last.beidouCount; ++i) {
        const ::SkySatellite &s = last.satellites[i];
        std::string text = std::to_string(s.system == SimSystem::Beidou ? int(SystemBeidou) : int(s.system)) + "-" +
                           std::to_string(s.number) + (s.used ? "*" : "") + ":" + std::to_string(std::lround(s.snr));
        if (s.system != SimSystem::Sbas)
            text += "/" + std::to_string(std::lround(s.secondSnr));
        made.insert(text);
    }
    const SkySnapshot &seen = a.skies.back();
    for (int i = 0; i < seen.count; ++i) {
        const SatelliteEntry &e = seen.entries[i];
        std::string text = std::to_string(e.system) + "-" + std::to_string(e.number) + (e.used ? "*" : "") + ":";
        for (int k = 0; k < e.signalCount; ++k)
            text += (k ? "/" : "") + std::to_string(e.signalLevels[k].snr);
        shown.insert(text);
    }
    EXPECT_EQ(shown, made);

    ASSERT_EQ(a.solutions.size(), epochs.size());
    const SimEpoch &counted = epochs[epochs.size() - 2]; // the GGA first counts the epoch before
    for (const Played &played : {a, b}) {
        const Solution &solution = played.solutions.back();
        EXPECT_EQ(solution.usedGps, counted.gpsUsedCount);
        EXPECT_EQ(solution.usedGlonass, counted.glonassUsedCount);
        EXPECT_EQ(solution.usedGalileo, counted.galileoUsedCount);
        EXPECT_EQ(solution.usedBeidou, counted.beidouUsedCount);
    }
    EXPECT_GT(counted.beidouUsedCount, 0);
}
