#include "command_framing.h"
#include "command_readers.h"
#include "decoder_feed.h"
#include "receiver_codes.h"
#include "receiver_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

class CapturingPort : public PortWriter {
public:
    Bytes bytes;
    void WritePort(const uint8_t *data, size_t count) override { bytes.assign(data, data + count); }
};

// The frames as the program has always written them: identifiers and bodies
// as plain numbers, through the framing calls.
Bytes Binr(uint8_t id, Bytes data = {})
{
    CapturingPort port;
    SendBinrCommand(port, id, data.data(), uint32_t(data.size()));
    return port.bytes;
}

Bytes Binr2(Bytes body)
{
    CapturingPort port;
    SendBinr2Command(port, body.data(), uint16_t(body.size()));
    return port.bytes;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

struct Step {
    uint16_t pauseBeforeMs;
    Bytes bytes;
    uint8_t id; // the command the simulator is to read: BINR identifier, BINR2 body's first byte; 0 for NMEA
};

struct SequenceCase {
    const char *name;
    Protocol protocol; // the one the receiver speaks while it takes the sequence
    CommandSequence sequence;
    std::vector<Step> steps;
    uint16_t settleMs;
};

void PrintTo(const SequenceCase &c, std::ostream *os) { *os << c.name; }

const ReceiverDriver &NmeaDriver = DriverOf(Protocol::Nmea);
const ReceiverDriver &BinrDriver = DriverOf(Protocol::Binr);
const ReceiverDriver &Binr2Driver = DriverOf(Protocol::Binr2);

std::vector<Step> BinrOutputStart(bool rawData)
{
    std::vector<Step> steps = {{0, Binr(0x0E), BinrCommandId::StopOutput},
                               {0, Binr(0x1B), BinrCommandId::VersionRequest}};
    for (uint8_t item : {0x01, 0x04, 0x02, 0x05, 0x03, 0x06})
        steps.push_back({200, Binr(0xA0, {0x03, item}), BinrCommandId::OutputSetup});
    uint16_t pause = 200;
    if (rawData) {
        steps.push_back({pause, Binr(0x0C, {0x01}), BinrCommandId::RawData});
        pause = 0;
    }
    const std::array<std::pair<uint8_t, uint8_t>, 4> requests = {{{0x21, BinrCommandId::PvtVectorRequest},
                                                                 {0x27, BinrCommandId::DopAndCountsRequest},
                                                                 {0x35, BinrCommandId::SolutionStatusRequest},
                                                                 {0x24, BinrCommandId::SatelliteListRequest}}};
    for (const auto &[literal, named] : requests) {
        steps.push_back({pause, Binr(literal, {0x01}), named});
        pause = 0;
    }
    return steps;
}

std::vector<Step> Binr2OutputStart(bool rawData)
{
    std::vector<Step> steps;
    for (const Bytes &body : std::initializer_list<Bytes>{{0x01, 0x00, 0xFF, 0x00, 0x00},
                                                          {0x01, 0xC0, 0x01, 0x00, 0x00},
                                                          {0x01, 0x90, 0x02, 0x01, 0x00},
                                                          {0x01, 0xA1, 0x02, 0x01, 0x00},
                                                          {0x01, 0xB2, 0x03, 0x58, 0x02},
                                                          {0x01, 0xA0, 0x03, 0x0A, 0x00}})
        steps.push_back({50, Binr2(body), Binr2CommandId::OutputRequest});
    if (rawData)
        steps.push_back({50, Binr2({0x01, 0xF0, 0x03, 0x01, 0x00}), Binr2CommandId::OutputRequest});
    return steps;
}

// 69632 is 00 10 01 00: a rate byte that the BINR frame doubles.
const SequenceCase Cases[] = {
    {"NmeaVersionRequest", Protocol::Nmea, NmeaDriver.versionRequest(), {}, 0},
    {"BinrVersionRequest", Protocol::Binr, BinrDriver.versionRequest(),
     {{0, Binr(0x1B), BinrCommandId::VersionRequest}}, 0},
    {"Binr2VersionRequest", Protocol::Binr2, Binr2Driver.versionRequest(),
     {{0, Binr2({0x01, 0xC0, 0x01, 0x00, 0x00}), Binr2CommandId::OutputRequest}}, 0},

    {"NmeaBaudRequest", Protocol::Nmea, NmeaDriver.baudRequest(115200), {}, 0},
    {"BinrBaudRequest", Protocol::Binr, BinrDriver.baudRequest(115200),
     {{0, Binr(0x26), BinrCommandId::PortSettingLead},
      {0, Binr(0x0B, {0x00, 0x00, 0xC2, 0x01, 0x00, 0x04}), BinrCommandId::PortSetting}}, 0},
    {"BinrBaudRequestWithAStuffedRate", Protocol::Binr, BinrDriver.baudRequest(69632),
     {{0, Binr(0x26), BinrCommandId::PortSettingLead},
      {0, Binr(0x0B, {0x00, 0x00, 0x10, 0x01, 0x00, 0x04}), BinrCommandId::PortSetting}}, 0},
    {"Binr2BaudRequest", Protocol::Binr2, Binr2Driver.baudRequest(921600),
     {{0, Binr2({0x02, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00}), Binr2CommandId::PortSetting}}, 0},

    // The NMEA texts go out with a zero byte after them: 18 bytes.
    {"NmeaToBinr", Protocol::Nmea, NmeaDriver.protocolSwitch(Protocol::Binr),
     {{0, Text("$PORZA,0,0,3*49\r\n\0"sv), 0}}, 200},
    {"NmeaToBinr2", Protocol::Nmea, NmeaDriver.protocolSwitch(Protocol::Binr2),
     {{0, Text("$PORZA,0,0,4*4E\r\n\0"sv), 0}}, 200},
    {"BinrToNmea", Protocol::Binr, BinrDriver.protocolSwitch(Protocol::Nmea),
     {{0, Binr(0x0B, {0, 0, 0, 0, 0, 0x02}), BinrCommandId::PortSetting}}, 200},
    {"BinrToBinr2", Protocol::Binr, BinrDriver.protocolSwitch(Protocol::Binr2),
     {{0, Binr(0x0B, {0, 0, 0, 0, 0, 0x05}), BinrCommandId::PortSetting}}, 200},
    {"Binr2ToNmea", Protocol::Binr2, Binr2Driver.protocolSwitch(Protocol::Nmea),
     {{0, Binr2({0x02, 0x00, 0x02, 0, 0, 0, 0}), Binr2CommandId::PortSetting}}, 200},
    {"Binr2ToBinr", Protocol::Binr2, Binr2Driver.protocolSwitch(Protocol::Binr),
     {{0, Binr2({0x02, 0x00, 0x04, 0, 0, 0, 0}), Binr2CommandId::PortSetting}}, 200},
    {"NmeaToItself", Protocol::Nmea, NmeaDriver.protocolSwitch(Protocol::Nmea), {}, 0},
    {"BinrToItself", Protocol::Binr, BinrDriver.protocolSwitch(Protocol::Binr), {}, 0},
    {"Binr2ToItself", Protocol::Binr2, Binr2Driver.protocolSwitch(Protocol::Binr2), {}, 0},

    {"NmeaOutputStart", Protocol::Nmea, NmeaDriver.outputStart(true), {}, 0},
    {"BinrOutputStart", Protocol::Binr, BinrDriver.outputStart(false), BinrOutputStart(false), 0},
    {"BinrOutputStartWithRawData", Protocol::Binr, BinrDriver.outputStart(true), BinrOutputStart(true), 0},
    // Without raw data the wait after the sixth request ends the sequence.
    {"Binr2OutputStart", Protocol::Binr2, Binr2Driver.outputStart(false), Binr2OutputStart(false), 50},
    {"Binr2OutputStartWithRawData", Protocol::Binr2, Binr2Driver.outputStart(true), Binr2OutputStart(true), 0},

    {"NmeaOutputStop", Protocol::Nmea, NmeaDriver.outputStop(true), {}, 0},
    {"BinrOutputStop", Protocol::Binr, BinrDriver.outputStop(false),
     {{0, Binr(0x0E), BinrCommandId::StopOutput}}, 200},
    {"BinrOutputStopWithRawData", Protocol::Binr, BinrDriver.outputStop(true),
     {{0, Binr(0x0E), BinrCommandId::StopOutput}, {0, Binr(0x0C, {0x00}), BinrCommandId::RawData}}, 200},
    {"Binr2OutputStopWithRawData", Protocol::Binr2, Binr2Driver.outputStop(true),
     {{0, Binr2({0x01, 0x00, 0xFF, 0x00, 0x00}), Binr2CommandId::OutputRequest}}, 200},

    {"NmeaSearchAnswer", Protocol::Nmea, NmeaDriver.searchAnswer(), {}, 0},
    {"BinrSearchAnswer", Protocol::Binr, BinrDriver.searchAnswer(), {{0, Binr(0x0C, {0x00}), BinrCommandId::RawData}}, 0},
    {"Binr2SearchAnswer", Protocol::Binr2, Binr2Driver.searchAnswer(), {}, 0},
};

class DriverSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(DriverSequence, BytesAndWaitsAreThoseTheProgramHasAlwaysSent)
{
    const SequenceCase &c = GetParam();
    ASSERT_EQ(c.sequence.count, c.steps.size());
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const FramedCommand &command = c.sequence.commands[i];
        EXPECT_EQ(Bytes(command.bytes, command.bytes + command.length), c.steps[i].bytes) << "command " << i;
        EXPECT_EQ(command.pauseBeforeMs, c.steps[i].pauseBeforeMs) << "command " << i;
    }
    EXPECT_EQ(c.sequence.settleMs, c.settleMs);
}

// The simulated receiver's readers, fed the whole sequence as the line
// carries it, cut out each command whole, at its own bytes, as the command
// the sequence means.
template <typename Reader>
void ExpectReadAsNamed(Reader &reader, const SequenceCase &c)
{
    size_t read = 0;
    for (size_t i = 0; i < c.sequence.count; ++i) {
        const FramedCommand &command = c.sequence.commands[i];
        for (size_t k = 0; k < command.length; ++k) {
            if (!reader.PushByte(command.bytes[k]))
                continue;
            ASSERT_EQ(read, i) << "command " << i << " read as a second one, or one read too early";
            ++read;
            const ReceivedCommand &received = reader.Command();
            if (c.protocol == Protocol::Nmea) {
                const std::string_view text = received.Text();
                EXPECT_EQ(text.substr(0, text.find(',')), NmeaCommandAddress::ProtocolSetting);
            } else {
                EXPECT_EQ(received.Id(), c.steps[i].id) << "command " << i;
            }
        }
        EXPECT_EQ(read, i + 1) << "command " << i << " not read";
    }
}

TEST_P(DriverSequence, TheSimulatedReceiverReadsEachCommandAsNamed)
{
    const SequenceCase &c = GetParam();
    ASSERT_EQ(c.sequence.count, c.steps.size());
    switch (c.protocol) {
    case Protocol::Nmea: {
        NmeaCommandReader reader;
        ExpectReadAsNamed(reader, c);
        break;
    }
    case Protocol::Binr: {
        BinrCommandReader reader;
        ExpectReadAsNamed(reader, c);
        break;
    }
    case Protocol::Binr2: {
        Binr2CommandReader reader;
        ExpectReadAsNamed(reader, c);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, DriverSequence, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<SequenceCase> &info) { return info.param.name; });

TEST(DriverTable, EachEntryHoldsWhatTheProgramKnowsOfItsProtocol)
{
    struct Row {
        Protocol protocol;
        std::string_view name, extension, file;
        Parity parity;
        std::array<uint32_t, 9> rates;
        uint32_t tickMs;
        DeviceNamesFile deviceNamesFile;
    };
    const std::array<uint32_t, 9> binaryRates = {19200, 115200, 38400, 57600, 230400, 9600, 4800, 460800, 921600};
    const Row rows[] = {
        {Protocol::Nmea, "NMEA", ".nme", "rgfile.nme", Parity::None,
         {19200, 9600, 4800, 38400, 57600, 115200, 230400, 460800, 921600}, 1000, DeviceNamesFile::Never},
        {Protocol::Binr, "BINR", ".dat", "rgfile.dat", Parity::Odd, binaryRates, 500, DeviceNamesFile::UnlessChosen},
        {Protocol::Binr2, "BINR2", ".b2", "rgfile.b2", Parity::None, binaryRates, 500, DeviceNamesFile::Always},
    };
    for (const Row &row : rows) {
        const ReceiverDriver &d = DriverOf(row.protocol);
        SCOPED_TRACE(d.name);
        EXPECT_EQ(d.protocol, row.protocol);
        EXPECT_EQ(d.name, row.name);
        EXPECT_EQ(d.fileExtension, row.extension);
        EXPECT_EQ(d.defaultRecordFile, row.file);
        EXPECT_EQ(d.parity, row.parity);
        EXPECT_TRUE(std::equal(row.rates.begin(), row.rates.end(), d.searchRates));
        EXPECT_EQ(d.searchTickMs, row.tickMs);
        EXPECT_EQ(d.deviceNamesFile, row.deviceNamesFile);
        // Only the binary protocols are told the rate, configured, and given a side file.
        const bool binary = row.protocol != Protocol::Nmea;
        EXPECT_EQ(d.searchSetsReceiverRate, binary);
        EXPECT_EQ(d.rawDataOption, binary);
        EXPECT_EQ(d.sideFile, binary);
        EXPECT_EQ(d.configuresForRecording, binary);
    }
    // A number the protocol list does not hold reads the first entry, never past the table.
    EXPECT_EQ(&DriverOf(Protocol(3)), &DriverOf(Protocol::Nmea));
    EXPECT_EQ(&DriverOf(Protocol(255)), &DriverOf(Protocol::Nmea));
}

TEST(CommandSequence, RefusesACommandThatDoesNotFitWhole)
{
    CommandSequence sequence;
    const uint8_t body[FramedCommand::Capacity] = {0x01};
    EXPECT_FALSE(sequence.AddBinr2(0, body, FramedCommand::Capacity - 7)); // 8 bytes of frame around it
    EXPECT_FALSE(sequence.AddBytes(0, body, FramedCommand::Capacity + 1));
    const uint8_t dles[11] = {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10};
    EXPECT_FALSE(sequence.AddBinr(0, 0x01, dles, sizeof dles)); // 4 + 22 after stuffing
    EXPECT_TRUE(sequence.AddBinr(0, 0x01, dles, 10));           // 4 + 20
    EXPECT_EQ(sequence.count, 1u);

    while (sequence.count < CommandSequence::Capacity)
        ASSERT_TRUE(sequence.AddBinr(0, 0x0E));
    EXPECT_FALSE(sequence.AddBinr(0, 0x0E));
    EXPECT_FALSE(sequence.AddBytes(0, body, 1));
    EXPECT_EQ(sequence.count, CommandSequence::Capacity);
}

} // namespace
