// Corrections from a caster on their way to the simulated receiver: only
// while recording, never between the receiver's set-up commands.

#include "command_framing.h"
#include "recording_fixture.h"
#include "rtcm3_frames.h"

#include <algorithm>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t NotFound = size_t(-1);

Bytes BinrFrame(uint8_t id, Bytes data = {})
{
    uint8_t frame[BinrCommandCapacity];
    return Bytes(frame, frame + BuildBinrFrame(id, data.data(), data.size(), frame, sizeof frame));
}

size_t Find(const Bytes &in, const Bytes &part)
{
    const auto at = std::search(in.begin(), in.end(), part.begin(), part.end());
    return at == in.end() ? NotFound : size_t(at - in.begin());
}

TEST_F(RecordingTest, CorrectionsGoOnlyWhileRecordingAfterTheSetUpCommands)
{
    TMainForm &main = StartWithSimulator(Protocol::Binr, 10);
    const Bytes early = Rtcm3Frame(1005, 19), during = Rtcm3Frame(1077, 200), after = Rtcm3Frame(1087, 150);
    sim->ClearReceivedBytes();
    Rec().SendCorrections(early.data(), early.size()); // not recording: dropped

    main.RecordButtonClick(main.RecordButton);
    ASSERT_TRUE(Rec().CommandsPending()) << "the receiver's set-up is being sent";
    Rec().SendCorrections(during.data(), during.size()); // waits for the set-up's end
    ASSERT_TRUE(ServeUntil([&] { return Find(sim->ReceivedBytes(), during) != NotFound; }));
    EXPECT_FALSE(Rec().CommandsPending());
    const Bytes received = sim->ReceivedBytes();
    const Bytes lastSetUpCommand = BinrFrame(0x24, {1});
    const size_t setUpEnd = Find(received, lastSetUpCommand);
    ASSERT_NE(setUpEnd, NotFound);
    EXPECT_EQ(Find(received, during), setUpEnd + lastSetUpCommand.size()) << "right after the set-up, whole";
    EXPECT_EQ(Find(received, early), NotFound);

    // The receiver takes them: its solutions turn differential.
    ASSERT_TRUE(ServeUntil([&] { return Rec().State().Newest().differential; }));
    Rec().SendCorrections(after.data(), after.size());
    ASSERT_TRUE(ServeUntil([&] { return Find(sim->ReceivedBytes(), after) != NotFound; }));

    DrainAndStop();
    const size_t before = sim->ReceivedBytes().size();
    Rec().SendCorrections(early.data(), early.size());
    Serve(100);
    EXPECT_EQ(sim->ReceivedBytes().size(), before) << "nothing once the recording has stopped";
    EXPECT_EQ(Rec().DroppedCorrections(), 0u);
}

} // namespace
