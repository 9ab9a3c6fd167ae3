/*
 * Checks that the BINR decoder gives a result on the byte that completes a frame, or -1 when it
 * drops one, and that its records read back what was sent. Streams are written by hand or built by
 * the frame encoders and pushed through Feed, which returns pairs of a zero-based byte index and
 * the decoder's value. The stream table compares whole result lists, while the record tests go on
 * to read the records kept inside the decoder. Framing state and records carry over from one Feed
 * to the next, so each test that decodes has a decoder of its own.
 */
#include "binr_decoder.h"
#include "decoder_feed.h"
#include "frame_encoders.h"

#include <gtest/gtest.h>

namespace {

// A payload of n bytes 0x20, 0x21, ... that holds no DLE.
Bytes Plain(size_t n, uint8_t first = 0x20)
{
    // Values wrap after 0x60 bytes, so from the default start they stay within 0x20 to 0x7F and
    // nothing needs stuffing.
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(first + i % 0x60);
    return b;
}

// A frame is the payload plus four bytes, and one more for each DLE that is doubled. Plain(10)
// therefore makes 14 bytes and its result falls on index 13.
Bytes Frame(uint8_t id, const Bytes &payload)
{
    Bytes out;
    AppendBinrFrame(out, id, payload.data(), payload.size());
    return out;
}

struct StreamCase {
    const char *name;
    Bytes stream;
    // Index of the byte that gives the result, then the identifier, or -1 for a dropped frame. An
    // empty list means that the stream gives no result.
    std::vector<Result> expected;
};

void PrintTo(const StreamCase &c, std::ostream *os) { *os << c.name; }

class BinrStream : public testing::TestWithParam<StreamCase> {};

TEST_P(BinrStream, GivesResultsAtTheRightBytes)
{
    BinrDecoder decoder;
    // The whole lists are compared, so an extra result or one that comes a byte early or late
    // fails too.
    EXPECT_EQ(Feed(decoder, GetParam().stream), GetParam().expected);
}

// The rest of a frame whose start was missed. Alone it gives nothing; after a DLE and an
// identifier its last two bytes close that false frame.
const Bytes tail = {0x31, 0x32, 0x33, 0x10, 0x03};

// A kept identifier needs a length that fits its record: 0x93 takes 16 bytes plus whole entries of
// 5, so 16 and 21 pass while 10 and 20 give -1. Indexes run on over the stream, so frames of 14
// and 18 bytes back to back give results at 13 and 31.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinrStream,
    testing::Values(
        StreamCase{"PvtFrame", Frame(0x88, Plain(69)), {{72, 0x88}}},
        StreamCase{"StuffedDleAndEtxInsidePayload", Frame(0x70, Concat({{0x00, 0x10, 0x03}, Plain(73)})), {{80, 0x70}}},
        StreamCase{"DopWithNineBytesIsDropped", Frame(0x60, Plain(9)), {{12, -1}}},
        StreamCase{"EmptySatelliteList", {0x10, 0x52, 0x10, 0x03}, {{3, 0x52}}},
        StreamCase{"StatusHeaderOnly", Frame(0x93, Plain(16)), {{19, 0x93}}},
        StreamCase{"StatusOneEntry", Frame(0x93, Plain(21)), {{24, 0x93}}},
        StreamCase{"StatusTwentyBytesIsDropped", Frame(0x93, Plain(20)), {{23, -1}}},
        StreamCase{"StatusTenBytesIsDropped", Frame(0x93, Plain(10)), {{13, -1}}},
        StreamCase{"UnknownIdentifierAnyLength", {0x10, 0x47, 0x01, 0x02, 0x10, 0x03}, {{5, 0x47}}},
        StreamCase{"IdentifierZeroGivesNothing", {0x10, 0x00, 0x01, 0x10, 0x03}, {}},
        StreamCase{"JoinedInTheMiddleOfAFrame", Concat({tail, Frame(0x60, Plain(10))}), {{18, 0x60}}},
        // The second DLE of a doubled pair and the byte after it look like a frame start.
        StreamCase{"JoinedBetweenDoubledDles", Concat({{0x10, 0x47, 0x01}, tail, Frame(0x60, Plain(10))}),
                   {{7, 0x47}, {21, 0x60}}},
        StreamCase{"FalseFrameWithKeptIdentifierIsDropped", Concat({{0x10, 0x88, 0x01}, tail, Frame(0x60, Plain(10))}),
                   {{7, -1}, {21, 0x60}}},
        StreamCase{"LoneDleInsideFrameIsDropped", {0x10, 0x47, 0x10, 0x41, 0x10, 0x03}, {{5, 0x47}}},
        StreamCase{"NoiseBetweenFrames", Concat({Plain(5), Frame(0x60, Plain(10)), {0x10, 0x10, 0x10, 0x03, 0x03}, Frame(0x47, {})}),
                   {{18, 0x60}, {27, 0x47}}},
        StreamCase{"BackToBackFrames", Concat({Frame(0x60, Plain(10)), Frame(0x52, Plain(14))}), {{13, 0x60}, {31, 0x52}}},
        // Identifier and 4094 stored bytes give 0; the 4096th stored byte drops the frame.
        StreamCase{"OverlongFrameIsDroppedAtTheLimit", Concat({{0x10, 0x47}, Plain(4094), Plain(1), Frame(0x60, Plain(10))}),
                   {{4096, -1}, {4110, 0x60}}}),
    [](const testing::TestParamInfo<StreamCase> &info) { return info.param.name; });

TEST(BinrRecords, PvtVectorReadsItsFields)
{
    BinrPvtVector sent;
    sent.SetLatitude(0.9734);
    sent.SetLongitude(-0.6551);
    sent.SetHeight(251.9);
    sent.SetRmsError(2.5f);
    sent.SetTimeOfWeekMs(45296789.6L);
    sent.SetWeekNumber(-3);
    sent.SetVelocityNorth(1.25);
    sent.SetVelocityEast(-0.5);
    sent.SetNavStatus(0x09);
    Bytes stream;
    AppendFrame(stream, sent);

    BinrDecoder decoder;
    ASSERT_EQ(Feed(decoder, stream).back().value, 0x88);
    const BinrPvtVector &got = decoder.PvtVector();
    // Comparing all bytes also covers those that no getter below reads.
    EXPECT_EQ(0, std::memcmp(got.bytes, sent.bytes, sizeof sent.bytes));
    EXPECT_DOUBLE_EQ(got.Latitude(), 0.9734);
    EXPECT_DOUBLE_EQ(got.Longitude(), -0.6551);
    EXPECT_DOUBLE_EQ(got.Height(), 251.9);
    EXPECT_FLOAT_EQ(got.RmsError(), 2.5f);
    EXPECT_EQ(got.TimeOfWeekMs(), 45296789.6L);
    EXPECT_EQ(got.WeekNumber(), -3);
    EXPECT_DOUBLE_EQ(got.VelocityNorth(), 1.25);
    EXPECT_DOUBLE_EQ(got.VelocityEast(), -0.5);
    EXPECT_EQ(got.NavStatus(), 0x09);
}

TEST(BinrRecords, ExtendedTimeFieldIsTheTenByteFormat)
{
    // 1.5 * 2^3 = 12: significand 0xC000..., exponent 16383 + 3.
    const uint8_t twelve[10] = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0x02, 0x40};
    // The fixed bytes pin the format in both directions. The round trips alone would also pass if
    // load and store shared one mistake.
    EXPECT_EQ(LoadFloat80(twelve), 12.0L);
    uint8_t out[10];
    // Besides 12 these are a negative value, half a millisecond before the end of a week, zero,
    // and a number below the format's smallest normal value (about 3.4e-4932), which is stored
    // with exponent 0.
    for (long double v : {12.0L, -0.001L, 604799999.5L, 0.0L, 1e-4940L}) {
        StoreFloat80(out, v);
        EXPECT_EQ(LoadFloat80(out), v);
    }
    StoreFloat80(out, 12.0L);
    EXPECT_EQ(0, std::memcmp(out, twelve, 10));
}

TEST(BinrRecords, DroppedFrameLeavesTheRecord)
{
    BinrDopAndCounts dop;
    dop.SetGpsUsedCount(7);
    dop.SetGlonassUsedCount(0xFE);
    dop.SetHdop(1.25f);
    Bytes stream;
    AppendFrame(stream, dop);
    // Its first payload byte is 0x20, so if the dropped frame reached the record, the GPS count
    // would read 32 instead of 7.
    const Bytes shortFrame = Frame(0x60, Plain(9));
    stream.insert(stream.end(), shortFrame.begin(), shortFrame.end());

    BinrDecoder decoder;
    EXPECT_EQ(Feed(decoder, stream), (std::vector<Result>{{13, 0x60}, {26, -1}}));
    EXPECT_EQ(decoder.DopAndCounts().GpsUsedCount(), 7);
    EXPECT_EQ(decoder.DopAndCounts().GlonassUsedCount(), -2);
    EXPECT_FLOAT_EQ(decoder.DopAndCounts().Hdop(), 1.25f);
}

TEST(BinrRecords, SolutionStatusEntriesNameTheirSystems)
{
    BinrSolutionStatus sent;
    sent.SetStatusFlags(0x81);
    sent.SetGpsUsedMask(0x80000011);
    sent.SetGlonassUsedMask(0x00800001);
    sent.count = 2;
    sent.entries[0] = {70, {1, 2, 3, 4}};
    // Four DLE values in a row, which survive only if the sender doubles them and the decoder
    // undoes it.
    sent.entries[1] = {63, {0x10, 0x10, 0x10, 0x10}};
    Bytes stream;
    AppendFrame(stream, sent);

    BinrDecoder decoder;
    ASSERT_EQ(Feed(decoder, stream).back().value, 0x93);
    const BinrSolutionStatus &got = decoder.SolutionStatus();
    EXPECT_EQ(got.StatusFlags(), 0x81);
    EXPECT_EQ(got.GpsUsedMask(), 0x80000011u);
    EXPECT_EQ(got.GlonassUsedMask(), 0x00800001u);
    ASSERT_EQ(got.count, 2);
    EXPECT_EQ(got.entries[0].Number, 70); // GLONASS satellite 6
    EXPECT_EQ(got.entries[1].Number, 63); // GPS satellite 63
    EXPECT_EQ(got.entries[1].Value[3], 0x10);
}

TEST(BinrRecords, ListsKeepAtMostSixtyFourEntries)
{
    BinrDecoder decoder;
    // Both lists are longer than the record can hold, yet of a valid length: the frame is accepted
    // and the entries past the 64th are left out.
    Bytes stream = Frame(0x52, Plain(65 * 7));
    const Bytes status = Frame(0x93, Plain(16 + 70 * 5));
    stream.insert(stream.end(), status.begin(), status.end());
    const auto results = Feed(decoder, stream);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].value, 0x52);
    EXPECT_EQ(results[1].value, 0x93);
    EXPECT_EQ(decoder.SatelliteList().count, 64);
    EXPECT_EQ(decoder.SolutionStatus().count, 64);
    // Entry 63 is the 64th 7-byte group of the payload.
    EXPECT_EQ(decoder.SatelliteList().entries[63].System, Plain(65 * 7)[63 * 7]);
}

TEST(BinrRecords, SatelliteListEntries)
{
    BinrSatelliteList sent;
    sent.count = 2;
    sent.entries[0] = {1, 5, 0, -3, 359, 45};
    // Elevation 16, azimuth 0x1010 and signal 0x10 all consist of DLE bytes, right before the
    // frame's own closing DLE.
    sent.entries[1] = {4, 120, 0, 16, 0x1010, 0x10};
    Bytes stream;
    AppendFrame(stream, sent);
    BinrDecoder decoder;
    ASSERT_EQ(Feed(decoder, stream).back().value, 0x52);
    const auto &e = decoder.SatelliteList().entries;
    EXPECT_EQ(decoder.SatelliteList().count, 2);
    EXPECT_EQ(e[0].Elevation, -3);
    EXPECT_EQ(e[0].Azimuth, 359);
    EXPECT_EQ(e[1].Number, 120);
    EXPECT_EQ(e[1].Azimuth, 0x1010);
    EXPECT_EQ(e[1].SignalToNoise, 0x10);
}

TEST(BinrRecords, VersionTextWithoutNulEndsWithTheRecord)
{
    BinrDecoder decoder;
    // The 75 letters fill the record to its last byte, so reading the text must stop there without
    // finding a NUL. The shorter text sent afterwards must not show any of these letters behind
    // it.
    Feed(decoder, Frame(0x70, Concat({{0}, Repeat('A', 75)})));
    EXPECT_EQ(decoder.VersionInfo().DeviceText(), std::string(75, 'A'));
    BinrVersionInfo named;
    named.SetDeviceText("RX-7 v2.1");
    Bytes stream;
    AppendFrame(stream, named);
    Feed(decoder, stream);
    EXPECT_EQ(decoder.VersionInfo().DeviceText(), "RX-7 v2.1");
}

TEST(BinrDecoder, ResetForgetsTheFrameInProgressButKeepsRecords)
{
    BinrDecoder decoder;
    Feed(decoder, Frame(0x60, Plain(10)));
    const Bytes half = {0x10, 0x60, 0x01, 0x02};
    Feed(decoder, half);
    decoder.Reset();
    // Without the Reset these bytes would close the frame begun above and give a result.
    EXPECT_EQ(Feed(decoder, {0x03, 0x10, 0x03}), std::vector<Result>{});
    EXPECT_EQ(decoder.DopAndCounts().GpsUsedCount(), 0x20);
}

} // namespace
