/*
 * Turns one simulated epoch into receiver bytes in each of three protocols, feeds them to a
 * ReceiverStream and checks the GGA that MakeGga writes from what the stream has read. GgaOfEpoch
 * encodes, feeds and counts. The parameterised test runs it on a valid epoch, reads the sentence
 * back with an NmeaReader, then runs it again with the epoch marked invalid.
 */
#include "binr2_messages.h"
#include "binr_messages.h"
#include "gga_source.h"
#include "nmea_messages.h"
#include "nmea_reader.h"
#include "receiver_stream.h"
#include "scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int64_t NewYear2024Ms = 1704067200000;

// The GGA made after each valid solution of an epoch of the protocol, as
// talvenor-record makes it; the last one made.
std::string GgaOfEpoch(Protocol protocol, const SimEpoch &epoch, int &made)
{
    ByteStream bytes;
    std::string nmea;
    if (protocol == Protocol::Binr) {
        for (const uint8_t id : {SimBinr::DopAndCounts, SimBinr::SolutionStatus, SimBinr::PvtVector})
            AppendBinrEpochMessage(bytes, id, epoch);
    } else if (protocol == Protocol::Binr2) {
        for (const uint8_t id : {SimBinr2::TimeInfo, SimBinr2::UsedSatellites, SimBinr2::Pvt})
            AppendBinr2EpochMessage(bytes, id, epoch, SimulatorOptions{});
    } else {
        NmeaText text;
        AppendNmeaEpoch(text, epoch, SimulatorOptions{});
        bytes.assign(text.view().begin(), text.view().end());
    }
    ReceiverStream stream(protocol, false);
    NmeaText out;
    std::string last;
    made = 0;
    for (const uint8_t b : bytes) {
        // A GGA is made only at a byte that gives a result, and only when that result changed the
        // solution and the solution is valid. Messages that leave the solution as it was add
        // nothing to made.
        if (stream.PushByte(b).result == 0 || !(stream.Update().changes & ReceiverState::SolutionChanged) ||
            !stream.Update().solution.Valid())
            continue;
        EXPECT_TRUE(MakeGga(stream.Input(), out));
        ++made;
        last = std::string(out.view());
    }
    // Nor is one made of an invalid position's records.
    EXPECT_EQ(MakeGga(stream.Input(), out), epoch.valid);
    return last;
}

class GgaSource : public testing::TestWithParam<Protocol> {};

// One GGA an epoch from a valid solution, whole and checked, at the
// solution's place; none without a solution.
TEST_P(GgaSource, OneCheckedSentenceForEachValidPosition)
{
    Scenario scenario{SimulatorOptions{}};
    SimEpoch epoch;
    scenario.Compute(0, NewYear2024Ms, epoch);
    ASSERT_TRUE(epoch.valid);
    int made = 0;
    const std::string gga = GgaOfEpoch(GetParam(), epoch, made);
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(gga.ends_with("\r\n")) << gga;
    NmeaReader reader;
    int result = 0;
    for (const char c : gga)
        if (const int r = reader.PushByte(uint8_t(c)); r != 0)
            result = r;
    ASSERT_EQ(result, NmeaGga) << gga;
    const NmeaSentenceTable &fields = reader.GgaTable();
    EXPECT_EQ(std::string(fields.Field(6)), "1");
    // Field 2 runs degrees and minutes together: "5546.2" splits after two characters into 55 and
    // 46.2, and 55 + 46.2 / 60 is 55.77.
    const double latitude = std::stoi(std::string(fields.Field(2), 2)) + std::stod(fields.Field(2) + 2) / 60;
    EXPECT_NEAR(latitude, epoch.latitudeDeg, 1e-5);

    // The coordinates stay as they were, so only the flag can hold the sentence back.
    epoch.valid = false;
    GgaOfEpoch(GetParam(), epoch, made);
    EXPECT_EQ(made, 0);
}

INSTANTIATE_TEST_SUITE_P(Protocols, GgaSource, testing::Values(Protocol::Nmea, Protocol::Binr, Protocol::Binr2),
                         [](const testing::TestParamInfo<Protocol> &info) { return ProtocolName(info.param); });

} // namespace
