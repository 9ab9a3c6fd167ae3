#include "crc24q.h"
#include "rtcm3_framer.h"
#include "rtcm3_frames.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(Crc24q, AgreesWithTheBitwiseComputation)
{
    const char *check = "123456789";
    EXPECT_EQ(Crc24q(reinterpret_cast<const uint8_t *>(check), 9), 0xCDE703u);
    Bytes bytes(300);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 131 + 7);
    for (const size_t count : {size_t(0), size_t(1), size_t(3), size_t(64), bytes.size()})
        EXPECT_EQ(Crc24q(bytes.data(), count), BitwiseCrc24q(bytes.data(), count)) << count;
}

struct FramerCase {
    const char *name;
    Bytes stream;
    size_t chunk; // bytes pushed at a time; 0: all at once
    std::map<int, uint32_t> messages;
    uint64_t broken;
    uint64_t numberless = 0; // frames whose body is too short for a message number
};

void PrintTo(const FramerCase &c, std::ostream *os) { *os << c.name; }

class Rtcm3Stream : public testing::TestWithParam<FramerCase> {};

TEST_P(Rtcm3Stream, CountsFramesByMessageAndBrokenOnes)
{
    const FramerCase &c = GetParam();
    Rtcm3Framer framer;
    size_t frames = 0;
    const size_t chunk = c.chunk ? c.chunk : c.stream.size();
    for (size_t at = 0; at < c.stream.size(); at += chunk)
        frames += framer.Push(c.stream.data() + at, std::min(chunk, c.stream.size() - at));

    std::map<int, uint32_t> counted;
    for (size_t number = 0; number < Rtcm3::MessageNumbers; ++number)
        if (framer.MessageCounts()[number])
            counted[int(number)] = framer.MessageCounts()[number];
    uint64_t expectedFrames = c.numberless;
    for (const auto &[number, count] : c.messages)
        expectedFrames += count;
    EXPECT_EQ(counted, c.messages);
    EXPECT_EQ(frames, expectedFrames);
    EXPECT_EQ(framer.Frames(), expectedFrames);
    EXPECT_EQ(framer.BrokenFrames(), c.broken);
    EXPECT_EQ(framer.Bytes(), c.stream.size());
}

const Bytes f1005 = Rtcm3Frame(1005, 19);
const Bytes f1077 = Rtcm3Frame(1077, 400);
const Bytes longest = Rtcm3Frame(4095, 1023);

Bytes BadCrc(Bytes frame)
{
    frame.back() ^= 0x01;
    return frame;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rtcm3Stream,
    testing::Values(
        FramerCase{"WholeFrame", f1005, 0, {{1005, 1}}, 0},
        FramerCase{"LongestBody", longest, 0, {{4095, 1}}, 0},
        FramerCase{"ByteByByte", f1077, 1, {{1077, 1}}, 0},
        FramerCase{"SplitChunks", Concat({f1005, f1077, f1005}), 7, {{1005, 2}, {1077, 1}}, 0},
        FramerCase{"GarbageBefore", Concat({{0x00, 0x11, 0xFF, 0x47}, f1005}), 0, {{1005, 1}}, 0},
        FramerCase{"BadCrcIsBroken", Concat({BadCrc(f1005), f1077}), 3, {{1077, 1}}, 1},
        // The reserved bits set: a length over 1023 cannot be.
        FramerCase{"ReservedBitsSet", Concat({{0xD3, 0xFF, 0xFF}, f1005}), 0, {{1005, 1}}, 1},
        FramerCase{"BackToBack", Concat({f1005, f1077}), 0, {{1005, 1}, {1077, 1}}, 0},
        // A stray preamble whose length runs over the real frame: the real
        // frame inside it is found when the stray one fails.
        FramerCase{"FrameInsideBrokenCandidate", Concat({{0xD3, 0x00, 0x30}, f1005, Bytes(40, 0x55)}), 5,
                   {{1005, 1}}, 1},
        // Two frames inside one, found by the same byte that fails it.
        FramerCase{"TwoFramesInsideBrokenCandidate", Concat({{0xD3, 0x00, 0x32}, f1005, f1005, Bytes(3, 0x55)}), 0,
                   {{1005, 2}}, 1},
        // A body too short for a message number still counts as a frame.
        FramerCase{"EmptyBodyThenFrame", Concat({{0xD3, 0x00, 0x00, 0x47, 0xEA, 0x4B}, f1005}), 1, {{1005, 1}}, 0, 1},
        FramerCase{"TruncatedAtEnd", Concat({f1005, Bytes(f1077.begin(), f1077.begin() + 50)}), 0, {{1005, 1}}, 0}));

} // namespace
