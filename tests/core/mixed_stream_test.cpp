// Long streams that mix real frames with line noise, false sync words and
// stuffed bytes: every real frame must come out, in order, with its payload.

#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "decoder_feed.h"
#include "frame_encoders.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct Sent {
    uint8_t id;
    Bytes payload;
};

class MixedStream : public testing::TestWithParam<unsigned> {
protected:
    std::mt19937 random{GetParam()};

    uint8_t Byte() { return uint8_t(random()); }
    size_t Below(size_t n) { return random() % n; }

    Bytes Payload(size_t length, uint8_t often)
    {
        Bytes p(length);
        for (uint8_t &b : p)
            b = Below(4) == 0 ? often : Byte();
        return p;
    }
};

// Noise for BINR holds no lone DLE (a lone DLE would start a frame that swallows
// the next real one), but doubled DLEs and stray DLE ETX pairs that must be skipped.
TEST_P(MixedStream, BinrFramesSurviveNoiseAndStuffing)
{
    Bytes stream;
    std::vector<Sent> sent;
    for (int i = 0; i < 300; ++i) {
        for (size_t n = Below(12); n > 0; --n) {
            switch (Below(6)) {
            case 0: stream.insert(stream.end(), {0x10, 0x10}); break;
            case 1: stream.insert(stream.end(), {0x10, 0x03}); break;
            default: {
                const uint8_t b = Byte();
                stream.push_back(b == 0x10 ? 0x11 : b);
            }
            }
        }
        static constexpr struct {
            uint8_t id;
            size_t length;
        } kinds[] = {{0x88, 69}, {0x60, 10}, {0x70, 76}, {0x93, 16 + 5 * 7}, {0x52, 7 * 12}, {0x47, 33}};
        const auto kind = kinds[Below(std::size(kinds))];
        Sent s{kind.id, Payload(kind.length, 0x10)};
        AppendBinrFrame(stream, s.id, s.payload.data(), s.payload.size());
        sent.push_back(std::move(s));
    }

    BinrDecoder decoder;
    size_t next = 0;
    for (uint8_t b : stream) {
        const int r = decoder.PushByte(b);
        if (r == 0)
            continue;
        ASSERT_LT(next, sent.size());
        ASSERT_EQ(r, sent[next].id) << "frame " << next;
        if (r == 0x88) {
            EXPECT_EQ(Bytes(decoder.PvtVector().bytes, decoder.PvtVector().bytes + 69), sent[next].payload);
        }
        if (r == 0x70) {
            EXPECT_EQ(Bytes(decoder.VersionInfo().bytes, decoder.VersionInfo().bytes + 76), sent[next].payload);
        }
        ++next;
    }
    EXPECT_EQ(next, sent.size());
}

// Noise for BINR2 holds sync-word fragments and, now and then, one false sync
// word with an arbitrary length field.
TEST_P(MixedStream, Binr2FramesSurviveNoiseAndFalseSyncWords)
{
    static const Bytes sync = {0xA5, 0x5A, 0xB5, 0x5B};
    Bytes stream;
    std::vector<Sent> sent;
    for (int i = 0; i < 300; ++i) {
        for (size_t n = Below(30); n > 0; --n)
            stream.push_back(Below(3) == 0 ? sync[Below(4)] : Byte());
        if (Below(3) == 0) {
            stream.insert(stream.end(), sync.begin(), sync.end());
            const uint16_t falseLength = Below(2) ? uint16_t(Below(2048)) : uint16_t(random());
            stream.push_back(uint8_t(falseLength));
            stream.push_back(uint8_t(falseLength >> 8));
            for (size_t n = Below(8); n > 0; --n)
                stream.push_back(Byte());
        }
        static constexpr struct {
            uint8_t id;
            size_t length;
        } kinds[] = {{0x90, 58}, {0xA0, 9 * 14}, {0xA1, 18}, {0xB2, 27}, {0xC0, 64}, {0x33, 200}};
        const auto kind = kinds[Below(std::size(kinds))];
        Sent s{kind.id, Payload(kind.length, 0x5B)};
        AppendBinr2Frame(stream, s.id, s.payload.data(), s.payload.size());
        sent.push_back(std::move(s));
    }

    Binr2Decoder decoder;
    size_t next = 0;
    for (uint8_t b : stream) {
        const int r = decoder.PushByte(b);
        if (r == 0)
            continue;
        ASSERT_LT(next, sent.size());
        ASSERT_EQ(r, sent[next].id) << "frame " << next;
        if (r == 0x90) {
            EXPECT_EQ(Bytes(decoder.Pvt().bytes, decoder.Pvt().bytes + 58), sent[next].payload);
        }
        ++next;
    }
    EXPECT_EQ(next, sent.size());
}

INSTANTIATE_TEST_SUITE_P(Seeds, MixedStream, testing::Values(1u, 2u, 3u, 4u));

} // namespace
