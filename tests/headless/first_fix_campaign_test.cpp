// A time-to-first-fix campaign of talvenor-record against talvenor-sim in
// each protocol: each cycle's time lies within the simulator's drawn time
// for that restart, plus at most one epoch interval and a little latency.

#include "headless_programs.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace headless;

struct CampaignCase {
    const char *name;
    const char *protocol;
    bool tcp;
    bool json;
};

void PrintTo(const CampaignCase &c, std::ostream *os) { *os << c.name; }

class FirstFixCampaignRun : public testing::TestWithParam<CampaignCase> {
protected:
    // Declared before dir, which is initialized from it: members are constructed in the order of
    // their declaration.
    ScratchFolder scratch{"talvenor_ttff_" + std::string(GetParam().name)};
    const fs::path dir = scratch.Path();
};

struct Timed {
    std::string kind;
    double seconds;
};

#ifdef TALVENOR_SLOW_PROGRAMS
constexpr double LatencyS = 0.25; // sanitized programs
#else
constexpr double LatencyS = 0.05;
#endif

// The simulator logs the time it draws for each restart and the recorder prints the time it
// measured. The two lists are paired by position, so both must be complete and in the same order.
TEST_P(FirstFixCampaignRun, EachCycleWithinItsDrawnTime)
{
    const CampaignCase &c = GetParam();
    // The interval that belongs to "--rate 10" below; the two must change together.
    constexpr double EpochS = 0.1;
    Simulator sim;
    QStringList simArguments{"--protocol", c.protocol, "--rate", "10", "--cold-ttff", "3", "--warm-ttff", "1.5", "--verbose"};
    if (c.tcp)
        simArguments << "--tcp" << "0";
    ASSERT_TRUE(sim.Start(dir, simArguments));

    Recorder rec;
    QStringList arguments{"--port",   QString::fromStdString(sim.address), "--protocol", c.protocol,
                          "--dir",    QString::fromStdString(dir.string()), "--ttff", "cold,warm",
                          "--cycles", "5", "--settle", "1", "--quiet"};
    if (c.json)
        arguments << "--json";
    rec.Start(dir, arguments);
    ASSERT_EQ(rec.Wait(), 0) << rec.Said();
    const std::string out = rec.process.readAllStandardOutput().toStdString();
    // The simulator has to end before its log is read, or the last restart lines might not be in
    // the file yet.
    sim.process.terminate();
    ASSERT_TRUE(sim.process.waitForFinished());

    std::vector<Timed> drawn, measured;
    const std::regex restart("restart (cold|warm) ([0-9.]+) s");
    const std::string said = ReadAll(dir / "sim.err");
    for (auto it = std::sregex_iterator(said.begin(), said.end(), restart); it != std::sregex_iterator(); ++it)
        drawn.push_back({(*it)[1], std::stod((*it)[2])});
    // Both patterns put the start kind in group 1 and the time in group 3. The plain one only
    // looks ahead at the closing newline, because the next match needs that same newline as its
    // beginning; consuming it would skip every second line.
    const std::regex cycle(c.json ? R"re(\{"start":"(cold|warm)","cycle":([0-9]+),"ttff":([0-9.]+)\})re"
                                  : R"re((?:^|\n)(cold|warm) ([0-9]+) ([0-9.]+)(?=\n))re");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), cycle); it != std::sregex_iterator(); ++it)
        measured.push_back({(*it)[1], std::stod((*it)[3])});

    // Five cycles of two kinds make ten. These checks stop the test before the loop could index
    // past the end of drawn.
    ASSERT_EQ(measured.size(), 10u) << out;
    ASSERT_EQ(drawn.size(), 10u) << said;
    for (size_t i = 0; i < measured.size(); ++i) {
        EXPECT_EQ(measured[i].kind, i % 2 ? "warm" : "cold") << i;
        EXPECT_EQ(measured[i].kind, drawn[i].kind) << i;
        // For a drawn time of 2.80 s, the measured one may lie between 2.75 and 2.95 s, or up to
        // 3.15 s with sanitized programs.
        EXPECT_GE(measured[i].seconds, drawn[i].seconds - 0.05) << i << "\n" << out;
        EXPECT_LE(measured[i].seconds, drawn[i].seconds + EpochS + LatencyS) << i << "\n" << out;
    }
    if (c.json) {
        EXPECT_NE(out.find(R"("start":"cold","n":5,)"), std::string::npos) << out;
        EXPECT_NE(out.find(R"("start":"warm","n":5,)"), std::string::npos) << out;
    } else {
        EXPECT_NE(out.find("start n mean p50 p95 max fails\ncold 5 "), std::string::npos) << out;
        // The last column of the warm line must be 0 fails, and nothing may follow that line.
        EXPECT_TRUE(std::regex_search(out, std::regex(R"(\nwarm 5 [0-9.]+ [0-9.]+ [0-9.]+ [0-9.]+ 0\n$)"))) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Protocols, FirstFixCampaignRun,
                         testing::Values(CampaignCase{"NmeaPty", "nmea", false, false},
                                         CampaignCase{"BinrPty", "binr", false, false},
                                         CampaignCase{"Binr2TcpJson", "binr2", true, true}),
                         [](const testing::TestParamInfo<CampaignCase> &info) { return info.param.name; });

} // namespace
