// The incoming side of each protocol: what every kind of frame means to the
// program, so that the recorder, the search and the tools need not know the
// protocol.

#include "binr_records.h"
#include "binr2_records.h"
#include "frame_encoders.h"
#include "receiver_codes.h"
#include "receiver_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the characters without a terminating zero, so an NMEA row ends exactly at its CR LF.
ByteStream Text(const std::string &text) { return ByteStream(text.begin(), text.end()); }

// Takes a raw id and payload, for rows that spell out their bytes instead of filling a record.
ByteStream Binr(uint8_t id, std::vector<uint8_t> payload = {})
{
    ByteStream out;
    AppendBinrFrame(out, id, payload.data(), payload.size());
    return out;
}

// The record's type selects the AppendFrame overload, so one helper serves both binary protocols.
template <typename Record>
ByteStream Frame(const Record &record)
{
    ByteStream out;
    AppendFrame(out, record);
    return out;
}

BinrVersionInfo BinrVersion()
{
    BinrVersionInfo v;
    v.SetDeviceText("RX-7 v2");
    return v;
}

// The four texts come back as one device text: "RX9", "3", "14", "b" is expected as "RX9 3.14 b".
Binr2VersionInfo Binr2Version()
{
    Binr2VersionInfo v;
    v.SetTexts("RX9", "3", "14", "b");
    return v;
}

// The table calls this with PortTaken and with 1: both count as messages, but only the first may
// give SearchReply::PortTaken.
Binr2PortReply PortReply(uint8_t code)
{
    Binr2PortReply r;
    r.SetReplyCode(code);
    return r;
}

struct FrameCase {
    const char *name;
    Protocol protocol;
    ByteStream bytes;
    // Rows fill these four by position, so two swapped flags still compile and silently change
    // what is expected.
    bool message, lineError, state, device;
    SearchReply reply;
    // Compared only when `device` is true; the default lets other rows leave it out.
    std::string device_text = {};
};

std::vector<FrameCase> Cases()
{
    ByteStream damaged = Frame(BinrPvtVector());
    // XOR gives a DLE (0x10) only where the byte was 0x00, so a change to the record's values or
    // layout can undo this case.
    damaged[5] ^= 0x10; // a lone DLE inside the frame
    // An edited NMEA sentence needs a new checksum, the XOR of the characters between "$" and "*":
    // "GPXYZ,1,2" gives 4F. "GPGGA,1" gives 4B, so its *00 is wrong on purpose.
    return {
        {"NmeaPosition", Protocol::Nmea,
         Text("$GPGGA,123456.00,5546.12345,N,03732.50000,E,1,08,0.9,152.37,M,14.0,M,,*5E\r\n"), true, false, true,
         false, SearchReply::Found},
        {"NmeaUnknownKind", Protocol::Nmea, Text("$GPXYZ,1,2*4F\r\n"), true, false, true, false, SearchReply::None},
        {"NmeaWrongChecksum", Protocol::Nmea, Text("$GPGGA,1*00\r\n"), false, true, false, false, SearchReply::None},
        {"BinrPosition", Protocol::Binr, Frame(BinrPvtVector()), true, false, true, false, SearchReply::None},
        {"BinrVersion", Protocol::Binr, Frame(BinrVersion()), true, false, false, true, SearchReply::Found,
         "RX-7 v2"},
        {"BinrPortReply", Protocol::Binr, Binr(BinrMessageId::PortReply, {0, 0, 0, 0, 0, 4}), false, false, false,
         false, SearchReply::PortTaken},
        {"BinrRawData", Protocol::Binr, Binr(BinrMessageId::RawData, {1, 2, 3}), false, false, false, false,
         SearchReply::RawData},
        {"BinrDamaged", Protocol::Binr, damaged, false, true, false, false, SearchReply::None},
        {"Binr2Position", Protocol::Binr2, Frame(Binr2Pvt()), true, false, true, false, SearchReply::None},
        {"Binr2Version", Protocol::Binr2, Frame(Binr2Version()), true, false, false, true, SearchReply::Found,
         "RX9 3.14 b"},
        {"Binr2PortTaken", Protocol::Binr2, Frame(PortReply(Binr2PortReply::PortTaken)), true, false, false, false,
         SearchReply::PortTaken},
        {"Binr2PortRefused", Protocol::Binr2, Frame(PortReply(1)), true, false, false, false, SearchReply::None},
    };
}

class ReceiverInputFrames : public testing::TestWithParam<FrameCase> {};

// The last frame of the bytes, pushed one at a time and as a chunk.
TEST_P(ReceiverInputFrames, TellWhatTheFrameMeans)
{
    const FrameCase &c = GetParam();
    // Each pass builds its own ReceiverInput, so nothing decoded bytewise can help the chunk pass.
    for (const bool chunk : {false, true}) {
        SCOPED_TRACE(chunk ? "chunk" : "bytes");
        ReceiverInput input(c.protocol);
        ASSERT_EQ(input.Kind(), c.protocol);
        InputFrame last;
        int frames = 0;
        if (chunk) {
            input.Push(c.bytes.data(), c.bytes.size(), [&](size_t, const InputFrame &f) {
                // Copied, because `last` is checked after the callback has returned.
                last = f;
                ++frames;
            });
        } else {
            // PushByte answers for every byte, and result 0 means there is nothing to report.
            // Testing for != 0 rather than > 0 also keeps negative results.
            for (uint8_t b : c.bytes)
                if (const InputFrame f = input.PushByte(b); f.result != 0) {
                    last = f;
                    ++frames;
                }
        }
        // At least one, not exactly one: damaged bytes may report more than once, and only the
        // last report is compared. With none, `last` would hold nothing from the input, so the
        // test stops here.
        ASSERT_GE(frames, 1);
        EXPECT_EQ(last.message, c.message);
        EXPECT_EQ(last.lineError, c.lineError);
        EXPECT_EQ(last.state, c.state);
        EXPECT_EQ(last.device, c.device);
        EXPECT_EQ(last.reply, c.reply);
        if (c.device) {
            // The text is read from the input, not from the frame, so `input` must still be alive
            // here.
            EXPECT_EQ(std::string(input.DeviceText()), c.device_text);
        }
    }
}

// The row's name becomes part of the test's name, so it must be unique and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, ReceiverInputFrames, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.name); });

} // namespace
