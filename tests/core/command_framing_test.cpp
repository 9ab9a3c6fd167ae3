/*
 * Checks the exact bytes that the three command senders hand to a port, and that a command too
 * long for their buffers is refused without writing anything. A recording port stands in for the
 * real one and keeps what each sender wrote, so a test can compare bytes and number of writes at
 * once.
 */
#include "command_framing.h"
#include "decoder_feed.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RecordingPort : public PortWriter {
public:
    // One element per WritePort call, so a command sent in two pieces would fail the comparisons.
    std::vector<Bytes> writes;
    void WritePort(const uint8_t *bytes, size_t count) override { writes.emplace_back(bytes, bytes + count); }
};

TEST(CommandFraming, BinrFramesAreStuffed)
{
    RecordingPort port;
    const uint8_t zero[] = {0x00};
    // The 0x10 is doubled on the wire, while the 0x03 stays single because it ends a frame only
    // after a DLE.
    const uint8_t baud[] = {0x03, 0x10, 0x64, 0x00, 0x00};
    EXPECT_TRUE(SendBinrCommand(port, 0x0C, zero, 1));
    EXPECT_TRUE(SendBinrCommand(port, 0x0D, baud, 5));
    EXPECT_TRUE(SendBinrCommand(port, 0x0E, nullptr, 0));
    EXPECT_EQ(port.writes, (std::vector<Bytes>{
                               {0x10, 0x0C, 0x00, 0x10, 0x03},
                               {0x10, 0x0D, 0x03, 0x10, 0x10, 0x64, 0x00, 0x00, 0x10, 0x03},
                               {0x10, 0x0E, 0x10, 0x03},
                           }));
}

TEST(CommandFraming, Binr2FrameCarriesLengthAndChecksum)
{
    RecordingPort port;
    const uint8_t body[] = {0x06, 0x01};
    EXPECT_TRUE(SendBinr2Command(port, body, 2));
    // The length counts the body alone, low byte first: 02 00 for two bytes.
    EXPECT_EQ(port.writes, (std::vector<Bytes>{{0xA5, 0x5A, 0xB5, 0x5B, 0x02, 0x00, 0x06, 0x01, 0x87, 0xBA}}));
}

TEST(CommandFraming, NmeaSentenceGetsChecksumAndLineEnd)
{
    RecordingPort port;
    EXPECT_TRUE(SendNmeaCommand(port, "$PORST,F"));
    // A text that already carries a checksum gets a second one over the whole text.
    EXPECT_TRUE(SendNmeaCommand(port, "$PORST,F*20"));
    ASSERT_EQ(port.writes.size(), 2u);
    EXPECT_EQ(std::string(port.writes[0].begin(), port.writes[0].end()), "$PORST,F*20\r\n");
    EXPECT_EQ(std::string(port.writes[1].begin(), port.writes[1].end()), "$PORST,F*20*08\r\n"); // 0x20 ^ '*' ^ '2' ^ '0'
}

TEST(CommandFraming, CommandsBeyondTheBuffersAreRefusedWhole)
{
    RecordingPort port;
    // 61 DLE bytes stuff to 122, plus four: 126 fits; 62 stuff to 124 + 4 = 128 fits; 63 does not.
    const Bytes dles(63, 0x10);
    EXPECT_TRUE(SendBinrCommand(port, 0x01, dles.data(), 62));
    EXPECT_FALSE(SendBinrCommand(port, 0x01, dles.data(), 63));
    const Bytes body(129, 0x01);
    EXPECT_TRUE(SendBinr2Command(port, body.data(), 128));
    EXPECT_FALSE(SendBinr2Command(port, body.data(), 129));
    const std::string longest = "$" + std::string(77, 'A');
    EXPECT_TRUE(SendNmeaCommand(port, longest.c_str()));
    EXPECT_FALSE(SendNmeaCommand(port, (longest + "A").c_str()));
    // Only the accepted commands were written. Their sizes are 2 * 62 + 4 = 128, 128 + 8 = 136,
    // and 78 characters plus five for the star, two digits and line end = 83.
    ASSERT_EQ(port.writes.size(), 3u);
    EXPECT_EQ(port.writes[0].size(), 128u);
    EXPECT_EQ(port.writes[1].size(), 136u);
    EXPECT_EQ(port.writes[2].size(), 83u);
}

} // namespace
