// Normal play's pace, with a clock the test moves: the recording's own
// clock sets it, a stream without times goes at the baud rate, and jumps in
// the recording's time hold the playback a second at most.

#include "frame_encoders.h"
#include "playback_pacer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Plays a stream in normal play's pieces through a stream decoder, waiting
// as the pacer says; returns the times (clock ms) at which each solution was
// handed over. Each stream's bytes are decoded once, by the pacer.
std::vector<int64_t> PlayPaced(const std::vector<uint8_t> &bytes, Protocol protocol, int baud)
{
    ReceiverStream stream(protocol, false);
    PlaybackPacer pacer;
    int64_t clock = 5000;
    pacer.Start(clock, baud);
    std::vector<int64_t> handedOver;
    const auto take = [&](const InputFrame &, const ReceiverUpdate &update) {
        if (update.changes & ReceiverState::SolutionChanged)
            handedOver.push_back(clock);
    };
    for (size_t at = 0; at <= bytes.size();) {
        int64_t wait = 0;
        const size_t length = pacer.NextPiece(stream, bytes.data() + at, bytes.size() - at, clock, wait, take);
        clock += wait;
        at += length;
        if (length == 0)
            break; // the end: what was held has gone
    }
    return handedOver;
}

std::vector<int64_t> PlayNmea(const std::string &text)
{
    return PlayPaced(std::vector<uint8_t>(text.begin(), text.end()), Protocol::Nmea, 4800);
}

TEST(PlaybackPacer, FiveMinuteDemoTakesFiveMinutes)
{
    std::ifstream in(TALVENOR_DEMO_NMEA, std::ios::binary);
    ASSERT_TRUE(in) << TALVENOR_DEMO_NMEA;
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::vector<int64_t> times = PlayNmea(text);
    ASSERT_EQ(times.size(), 300u);
    EXPECT_LT(times.front() - 5000, 200) << "the first after the bytes before it, at the baud rate";
    EXPECT_EQ(times.back() - times.front(), 299000) << "one epoch a second";
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_EQ(times[i] - times[i - 1], 1000) << i;
}

TEST(PlaybackPacer, TenEpochsASecondPlayAtTenASecond)
{
    ByteStream tenth;
    for (int e = 0; e < 50; ++e) {
        Binr2Pvt pvt;
        pvt.SetTimeOfWeekMs(uint32_t(345600000 + 100 * e));
        pvt.SetWeekNumber(2345);
        pvt.SetStatusFlags(0x0601);
        AppendFrame(tenth, pvt);
    }
    const std::vector<int64_t> times = PlayPaced(tenth, Protocol::Binr2, 115200);
    ASSERT_EQ(times.size(), 50u);
    EXPECT_EQ(times[10] - times[0], 1000) << "ten epochs a second";
    EXPECT_EQ(times.back() - times.front(), 4900);
}

// A gap, midnight and a clock going back never hold more than a second.
TEST(PlaybackPacer, JumpsHoldASecondAtMost)
{
    const char *const epochs[] = {
        "$GPGGA,235958.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,",
        "$GPGGA,235959.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,",
        "$GPGGA,000000.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,", // midnight, no date
        "$GPGGA,013000.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,", // a gap of 90 minutes
        "$GPGGA,013001.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,",
    };
    std::string text;
    for (const char *e : epochs)
        text += std::string(e) + "\r\n";
    const std::vector<int64_t> times = PlayNmea(text);
    ASSERT_EQ(times.size(), 5u);
    EXPECT_EQ(times[1] - times[0], 1000);
    EXPECT_EQ(times[2] - times[1], 0) << "the time of day went back";
    EXPECT_EQ(times[3] - times[2], 1000) << "the gap holds a second";
    EXPECT_EQ(times[4] - times[3], 1000);
}

// A receiver that loses its clock goes on sending positions without a time:
// each goes one epoch after the one before, by the last interval between
// two timed solutions (here 0.2 s), not at once.
TEST(PlaybackPacer, SolutionsWithoutTimeGoByTheLastInterval)
{
    std::string text;
    for (const char *time : {"120000.00", "120000.20", "120000.40"})
        text += "$GPGGA," + std::string(time) + ",5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,\r\n";
    for (int i = 0; i < 20; ++i)
        text += "$GPGGA,,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,\r\n";
    const std::vector<int64_t> times = PlayNmea(text);
    ASSERT_EQ(times.size(), 23u);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_EQ(times[i] - times[i - 1], 200) << i;
}

// Without any time in it, a stream goes at the baud rate, ten bits a byte.
TEST(PlaybackPacer, StreamWithoutTimesGoesAtTheBaudRate)
{
    const std::vector<uint8_t> noise(960, 'x');
    ReceiverStream stream(Protocol::Nmea, false);
    PlaybackPacer pacer;
    pacer.Start(0, 9600);
    int64_t clock = 0;
    for (size_t at = 0; at < noise.size();) {
        int64_t wait = 0;
        at += pacer.NextPiece(stream, noise.data() + at, noise.size() - at, clock, wait,
                              [](const InputFrame &, const ReceiverUpdate &) {});
        clock += wait;
    }
    EXPECT_EQ(clock, 1000) << "960 bytes at 9600 baud";
}

} // namespace
