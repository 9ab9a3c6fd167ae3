/*
 * Feeds byte streams to a Binr2Decoder and checks which frames it reports, at which byte, and what
 * the frames leave in the decoder's records. Streams are either written out byte by byte or built
 * by the frame encoders, so the framing is pinned to literal bytes as well as to the encoder. Feed
 * returns pairs of byte index and frame id, with the index counted from zero in each call. One
 * decoder keeps its records and scan state between Feed calls, and several tests rely on that by
 * sending a second frame to see what survives from the first.
 */
#include "binr2_decoder.h"
#include "crc16.h"
#include "decoder_feed.h"
#include "frame_encoders.h"

#include <gtest/gtest.h>

namespace {

// The four bytes that open a frame, used on their own to build false starts and damaged headers.
const Bytes sync = {0xA5, 0x5A, 0xB5, 0x5B};

// The id is part of the body the length counts, so a payload of 9 bytes gives a length of 10 and a
// frame of 4 + 2 + 10 + 2 = 18 bytes.
Bytes Frame(uint8_t id, const Bytes &payload)
{
    Bytes out;
    AppendBinr2Frame(out, id, payload.data(), payload.size());
    return out;
}

// 0x31C3 is the well-known check value of the CRC-16 with polynomial 0x1021 and a zero start. The
// body 90 01 02 03 is the one in the small frame below, so its 0xA7AE ties the checksum to the
// framing tests.
TEST(Crc16, CheckValueAndKnownBodies)
{
    const char *check = "123456789";
    EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t *>(check), 9), 0x31C3);
    const uint8_t pvt[] = {0x90, 0x01, 0x02, 0x03};
    EXPECT_EQ(Crc16(pvt, 4), 0xA7AE);
    const uint8_t command[] = {0x06, 0x01};
    EXPECT_EQ(Crc16(command, 2), 0xBA87);
    // With a zero start an empty body sums to 0, which is why a frame of length 0 followed by two
    // zero bytes passes its checksum in the stream cases.
    EXPECT_EQ(Crc16(nullptr, 0), 0);
}

// The expected index is that of the frame's last checksum byte, the earliest point at which the
// frame can be verified.
struct StreamCase {
    const char *name;
    Bytes stream;
    std::vector<Result> expected;
};

// GoogleTest finds this by argument lookup and prints the case name on failure instead of a dump
// of the struct.
void PrintTo(const StreamCase &c, std::ostream *os) { *os << c.name; }

class Binr2Stream : public testing::TestWithParam<StreamCase> {};

TEST_P(Binr2Stream, GivesResultsAtTheRightBytes)
{
    Binr2Decoder decoder;
    EXPECT_EQ(Feed(decoder, GetParam().stream), GetParam().expected);
}

// Sync, length 4 with the low byte first, id 0x90, three payload bytes, then checksum 0xA7AE also
// low byte first. The 12 bytes end at index 11.
const Bytes small = {0xA5, 0x5A, 0xB5, 0x5B, 0x04, 0x00, 0x90, 0x01, 0x02, 0x03, 0xAE, 0xA7};
// The same frame with the checksum high byte first, which must not be accepted.
const Bytes swapped = {0xA5, 0x5A, 0xB5, 0x5B, 0x04, 0x00, 0x90, 0x01, 0x02, 0x03, 0xA7, 0xAE};
const Bytes real = Frame(0x47, {1, 2, 3, 4, 5, 6, 7, 8, 9}); // 10 body bytes, 18 in all

// Indexes follow from the sizes: in BackToBack the frames take 12, 18 and 12 bytes and end at 11,
// 29 and 41. The rejected length is 0x0800 = 2048, one above the limit, while LongestBody reaches
// 2047 with the id plus 2046 bytes and ends at 4 + 2 + 2047 + 2 - 1 = 2054. In
// FalseSyncWithShortLength the false frame covers bytes 6 to 13 with its checksum, while the real
// one starts at 8, so its sync and length are already consumed when the check fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, Binr2Stream,
    testing::Values(
        StreamCase{"SmallFrame", small, {{11, 0x90}}},
        StreamCase{"SwappedChecksumIsDropped", swapped, {}},
        StreamCase{"LengthAbove2047IsRejected", Concat({sync, {0x00, 0x08}, small}), {{17, 0x90}}},
        StreamCase{"BackToBack", Concat({small, real, small}), {{11, 0x90}, {29, 0x47}, {41, 0x90}}},
        StreamCase{"NoiseBeforeFirstSync", Concat({{0x00, 0xA5, 0x5A, 0xB5, 0x11, 0xFF}, small}), {{17, 0x90}}},
        // A false sync word whose length runs past the real frame: the
        // secondary scanner delivers the real frame at its last byte.
        StreamCase{"FalseSyncWithLongLength", Concat({sync, {40, 0}, {0xEE, 0xEF}, real, small}),
                   {{25, 0x47}, {37, 0x90}}},
        // A false sync word whose length ends inside the real frame: the
        // primary fails and carries on from the secondary's progress.
        StreamCase{"FalseSyncWithShortLength", Concat({sync, {6, 0}, {0xEE, 0xEF}, real, small}),
                   {{25, 0x47}, {37, 0x90}}},
        StreamCase{"FalseSyncWithLengthAbove2047", Concat({sync, {0xFF, 0xFF}, real}), {{23, 0x47}}},
        StreamCase{"EmptyVerifiedFrameIsDropped", Concat({sync, {0, 0, 0, 0}, small}), {{19, 0x90}}},
        StreamCase{"LongestBody", Frame(0x33, Bytes(2046, 0x5B)), {{2054, 0x33}}}),
    [](const testing::TestParamInfo<StreamCase> &info) { return info.param.name; });

TEST(Binr2Decoder, FrameFillsOnlyItsRecord)
{
    Binr2Decoder decoder;
    Feed(decoder, small);
    const uint8_t expected[] = {1, 2, 3, 0, 0};
    EXPECT_EQ(0, std::memcmp(decoder.Pvt().bytes, expected, sizeof expected));
    // The same decoder gets a frame with the same id and payload 9, 9, 9, so a payload stored
    // before verification would show up as a 9.
    Feed(decoder, Concat({{0xA5, 0x5A, 0xB5, 0x5B, 0x04, 0x00, 0x90, 0x09, 0x09, 0x09, 0x00, 0x00}}));
    EXPECT_EQ(decoder.Pvt().bytes[0], 1); // a frame that fails its checksum changes nothing
}

// Payload byte i holds i modulo 256, so an expected value such as 57 or 26 also tells which offset
// it was read from.
TEST(Binr2Decoder, OverlongPayloadIsCutAtTheRecord)
{
    Binr2Decoder decoder;
    Bytes payload(300);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i);
    Feed(decoder, Concat({Frame(0x80, payload), Frame(0x90, payload), Frame(0xB2, payload), Frame(0xC0, payload)}));
    EXPECT_EQ(decoder.PortReply().ReplyCode(), 0);
    EXPECT_EQ(decoder.PortReply().bytes[1], 1);
    EXPECT_EQ(decoder.Pvt().bytes[57], 57);
    EXPECT_EQ(decoder.TimeInfo().LeapSeconds(), 26);
    EXPECT_EQ(decoder.VersionInfo().bytes[63], 63);
    // 300 bytes hold 33 whole entries; a list longer than 64 keeps 64.
    Feed(decoder, Frame(0xA0, payload));
    EXPECT_EQ(decoder.SatelliteList().count, 33);
    // 634 bytes are 70 entries of 9 bytes and 4 left over, so the cap of 64 decides the count, not
    // the payload size.
    Feed(decoder, Frame(0xA0, Bytes(9 * 70 + 4, 1)));
    EXPECT_EQ(decoder.SatelliteList().count, 64);
}

// Negative values and a longitude near the top of the 32-bit range would expose a lost sign or a
// truncated field. The byte comparison also covers the fields that are not read back one by one.
TEST(Binr2Decoder, PvtFieldsRoundTrip)
{
    Binr2Pvt sent;
    sent.SetTimeOfWeekMs(123456789);
    sent.SetWeekNumber(2100);
    sent.SetLatitude(-335000000);
    sent.SetLongitude(1795000000);
    sent.SetHeight(-12345);
    sent.SetGeoidSeparation(-2500);
    sent.SetRmsErrorA(30);
    sent.SetRmsErrorB(40);
    sent.SetVelocityNorth(-150);
    sent.SetVelocityEast(250);
    sent.SetHdop(12);
    sent.SetVdop(20);
    sent.SetStatusFlags(0x0E0B);
    sent.SetGpsUsedCount(8);
    sent.SetGlonassUsedCount(6);
    sent.SetGalileoUsedCount(3);
    Bytes stream;
    AppendFrame(stream, sent);
    Binr2Decoder decoder;
    ASSERT_EQ(Feed(decoder, stream), (std::vector<Result>{{stream.size() - 1, 0x90}}));
    EXPECT_EQ(0, std::memcmp(decoder.Pvt().bytes, sent.bytes, sizeof sent.bytes));
    EXPECT_EQ(decoder.Pvt().Latitude(), -335000000);
    EXPECT_EQ(decoder.Pvt().GeoidSeparation(), -2500);
    EXPECT_EQ(decoder.Pvt().StatusFlags(), 0x0E0Bu);
    EXPECT_EQ(decoder.Pvt().GalileoUsedCount(), 3);
}

// The flags are what the decoder should hold afterwards, which can differ from those sent when the
// payload is cut short.
struct UsedCase {
    const char *name;
    Bytes payload;
    uint16_t flags;
    uint32_t glonassUsed, glonassRejected, gpsUsed, gpsRejected;
    uint64_t galileoUsed, galileoRejected;
};

void PrintTo(const UsedCase &c, std::ostream *os) { *os << c.name; }

class Binr2UsedPayload : public testing::TestWithParam<UsedCase> {};

// Every mask starts at 0xAAAA... so that a mask the payload does not carry shows.
TEST_P(Binr2UsedPayload, FillsAnnouncedMasks)
{
    Binr2UsedSatellites before;
    // With all flag bits set the first frame announces all six masks, so the decoder holds the
    // 0xAA pattern in each before the payload under test arrives.
    before.Flags = 0xFFFF;
    before.GlonassUsedMask = before.GlonassRejectedMask = before.GpsUsedMask = before.GpsRejectedMask = 0xAAAAAAAA;
    before.GalileoUsedMask = before.GalileoRejectedMask = 0xAAAAAAAAAAAAAAAAull;
    Binr2Decoder decoder;
    Bytes stream;
    AppendFrame(stream, before);
    AppendBinr2Frame(stream, 0xA1, GetParam().payload.data(), GetParam().payload.size());
    Feed(decoder, stream);

    const UsedCase &c = GetParam();
    const Binr2UsedSatellites &got = decoder.UsedSatellites();
    EXPECT_EQ(got.Flags, c.flags);
    EXPECT_EQ(got.GlonassUsedMask, c.glonassUsed);
    EXPECT_EQ(got.GlonassRejectedMask, c.glonassRejected);
    EXPECT_EQ(got.GpsUsedMask, c.gpsUsed);
    EXPECT_EQ(got.GpsRejectedMask, c.gpsRejected);
    EXPECT_EQ(got.GalileoUsedMask, c.galileoUsed);
    EXPECT_EQ(got.GalileoRejectedMask, c.galileoRejected);
}

// A and AA in the table mean that the mask must keep its earlier value.
constexpr uint32_t A = 0xAAAAAAAA;
constexpr uint64_t AA = 0xAAAAAAAAAAAAAAAAull;

// The payload is two flag bytes, low byte first, then the announced masks in a fixed order. Flags
// 0x0909 have bits 0, 8, 3 and 11 set, for GLONASS used and rejected, then Galileo used and
// rejected: two masks of 4 bytes and two of 8. An unknown bit stays in the flags but takes no
// payload bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Binr2UsedPayload,
    testing::Values(
        UsedCase{"GpsUsedOnly", {0x02, 0x00, 1, 0, 0, 0}, 0x0002, A, A, 1, A, AA, AA},
        UsedCase{"GlonassAndGps", {0x03, 0x00, 1, 0, 0, 0, 2, 0, 0, 0}, 0x0003, 1, A, 2, A, AA, AA},
        UsedCase{"GlonassAndGalileoPairs",
                 Concat({{0x09, 0x09}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 0x80}, {4, 0, 0, 0, 0, 0, 0, 0}}),
                 0x0909, 1, 2, A, A, 0x8000000000000003ull, 4},
        UsedCase{"UnknownBitCarriesNothing", {0x04, 0x00}, 0x0004, A, A, A, A, AA, AA},
        // A payload cut short of an announced mask keeps the older mask and clears its bit.
        UsedCase{"ShortPayload", {0x03, 0x00, 1, 0, 0, 0, 2, 0}, 0x0001, 1, A, A, A, AA, AA},
        UsedCase{"OnlyOneByte", {0x03}, 0x0000, A, A, A, A, AA, AA}),
    [](const testing::TestParamInfo<UsedCase> &info) { return info.param.name; });

TEST(Binr2Decoder, SatelliteListAndVersionTexts)
{
    Binr2SatelliteList list;
    list.count = 1;
    list.entries[0] = {1, 7, 0, 453, 1809, 415};
    Binr2VersionInfo version;
    version.SetTexts("RXB", "2", "14", "build 7");
    Bytes stream;
    AppendFrame(stream, list);
    AppendFrame(stream, version);
    Binr2Decoder decoder;
    EXPECT_EQ(Feed(decoder, stream).size(), 2u);
    const auto &e = decoder.SatelliteList().entries[0];
    EXPECT_EQ(decoder.SatelliteList().count, 1);
    EXPECT_EQ(e.Number, 7);
    EXPECT_EQ(e.Elevation, 453);
    EXPECT_EQ(e.Azimuth, 1809);
    EXPECT_EQ(e.SignalToNoise, 415);
    EXPECT_EQ(decoder.VersionInfo().DeviceName(), "RXB");
    EXPECT_EQ(decoder.VersionInfo().VersionMajor(), "2");
    EXPECT_EQ(decoder.VersionInfo().VersionMinor(), "14");
    EXPECT_EQ(decoder.VersionInfo().VersionExtra(), "build 7");

    // The 80 bytes contain no zero, so the text has to end at the limit of its field, after 51
    // characters.
    Feed(decoder, Frame(0xC0, Repeat('x', 80)));
    EXPECT_EQ(decoder.VersionInfo().VersionExtra(), std::string(51, 'x'));
}

TEST(Binr2Decoder, ResetStartsSearchingAfresh)
{
    Binr2Decoder decoder;
    // Leaves the decoder 3 bytes into a body announced as 40.
    Feed(decoder, Concat({sync, {40, 0}, {1, 2, 3}}));
    EXPECT_EQ(decoder.PrimaryState(), Binr2Decoder::ScanState::ReadingData);
    decoder.Reset();
    // The states are checked directly because delivery alone proves little: the secondary scanner
    // can find a real frame inside a false one even without a reset.
    EXPECT_EQ(decoder.PrimaryState(), Binr2Decoder::ScanState::Searching);
    EXPECT_EQ(decoder.SecondaryState(), Binr2Decoder::ScanState::Idle);
    EXPECT_EQ(Feed(decoder, small), (std::vector<Result>{{11, 0x90}}));
}

} // namespace
