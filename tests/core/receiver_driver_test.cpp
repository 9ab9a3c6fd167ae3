/*
 * Checks the command sequences that each protocol's driver builds, and the table of driver
 * properties. Expected frames are built from plain numbers through the framing calls, then
 * compared byte for byte with the driver's commands, along with the pauses before them and the
 * wait at the end. The same sequences are also fed to the simulated receiver's readers, which must
 * cut out each command at its own bytes and recognise it. Both checks run over two tables, one of
 * connection and output sequences and one of single settings. The last tests cover the driver
 * table and the limits of CommandSequence.
 */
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

// Stands in for a port and keeps what the framing calls write, so that an expected frame can be
// compared as bytes.
class CapturingPort : public PortWriter {
public:
    Bytes bytes;
    // Each write replaces the one before, so a frame is captured whole only if the framing call
    // hands it over in a single write. A change that splits a frame into several writes would
    // leave just its last part here.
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

// A body shorter than length is filled up with zeros.
Bytes Binr2(Bytes body, size_t length = 0)
{
    // Taking the larger of the two sizes means a body is padded but never cut, and the default
    // length of 0 leaves it as it is.
    body.resize(std::max(body.size(), length));
    CapturingPort port;
    SendBinr2Command(port, body.data(), uint16_t(body.size()));
    return port.bytes;
}

// The length comes from the view, not from a terminating zero. The protocol switch texts are
// written as sv literals, so the zero byte after their line end is kept; the control sentences
// arrive as plain C strings and end at the line feed.
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

struct Step {
    // The wait before this command, in milliseconds. A wait after the last command belongs to the
    // sequence's settleMs instead.
    uint16_t pauseBeforeMs;
    Bytes bytes;
    // The command the simulator is to read: BINR identifier, BINR2 body's
    // first byte, NMEA address.
    uint8_t id;
    // Stays empty for the binary protocols, which are checked by id; the NMEA steps give an id of
    // 0 that is not compared.
    std::string_view address = {};
};

struct SequenceCase {
    const char *name;
    Protocol protocol; // the one the receiver speaks while it takes the sequence
    // Built by the driver while the tables below are initialised, so each case holds a finished
    // sequence and the tests do not call the driver again.
    CommandSequence sequence;
    // One entry for each command, in sending order. An empty list means that the driver has
    // nothing to send for this request in this protocol.
    std::vector<Step> steps;
    uint16_t settleMs;
};

void PrintTo(const SequenceCase &c, std::ostream *os) { *os << c.name; }

// These references must stay above the tables. Objects at namespace scope in one file are
// initialised in the order in which they are written, and the tables call the drivers through
// them.
const ReceiverDriver &NmeaDriver = DriverOf(Protocol::Nmea);
const ReceiverDriver &BinrDriver = DriverOf(Protocol::Binr);
const ReceiverDriver &Binr2Driver = DriverOf(Protocol::Binr2);

// Builds the expected BINR start of output: stop and version request without a pause, six setup
// commands with 200 ms before each, then the data requests. That makes 12 commands, or 13 with raw
// data.
std::vector<Step> BinrOutputStart(bool rawData)
{
    std::vector<Step> steps = {{0, Binr(0x0E), BinrCommandId::StopOutput},
                               {0, Binr(0x1B), BinrCommandId::VersionRequest}};
    // The items go out in this order, not in ascending order, and the comparison is by position.
    for (uint8_t item : {0x01, 0x04, 0x02, 0x05, 0x03, 0x06})
        steps.push_back({200, Binr(0xA0, {0x03, item}), BinrCommandId::OutputSetup});
    // The last setup command also needs 200 ms after it, and whichever command comes next carries
    // that pause. With raw data it is the raw data command, and the four requests follow at once;
    // without it, the first request takes the pause and the other three have none.
    uint16_t pause = 200;
    if (rawData) {
        steps.push_back({pause, Binr(0x0C, {0x01}), BinrCommandId::RawData});
        pause = 0;
    }
    // Each pair gives the identifier twice, as a plain number and as the named constant. The
    // number goes into the expected frame and the constant into the identifier that the reader
    // must report, so a constant with a changed value fails the test instead of changing both
    // sides together.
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

// Builds the expected BINR2 start of output: six requests with 50 ms before each, the first
// included. The first body is the same one that the driver sends to stop output, and the second is
// the version request.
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
    // The raw data request takes the 50 ms that follow the sixth request. Without it no command is
    // left to carry that pause, so the case tables expect it as the settling time of the sequence.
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
     {{0, Text("$PORZA,0,0,3*49\r\n\0"sv), 0, NmeaCommandAddress::ProtocolSetting}}, 200},
    {"NmeaToBinr2", Protocol::Nmea, NmeaDriver.protocolSwitch(Protocol::Binr2),
     {{0, Text("$PORZA,0,0,4*4E\r\n\0"sv), 0, NmeaCommandAddress::ProtocolSetting}}, 200},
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

// The control window's settings, each one command without pauses.
Step Nmea(const char *sentence, std::string_view address) { return {0, Text(sentence), 0, address}; }
// The one identifier serves both as the byte in the frame and as the one the reader must report.
Step BinrSetting(uint8_t id, Bytes data) { return {0, Binr(id, data), id}; }
// The expected identifier is the first byte of the body, so the body must not be empty. The length
// pads short bodies: the tables use 10 bytes for those starting with 0x03 and 18 for those
// starting with 0x04.
Step Binr2Setting(Bytes body, size_t length = 0) { return {0, Binr2(body, length), body[0]}; }

constexpr std::string_view Restart = NmeaCommandAddress::Restart;
constexpr std::string_view Systems = NmeaCommandAddress::SystemSetting;
constexpr std::string_view Navigation = NmeaCommandAddress::NavigationSetting;

// The expected values show two encodings. NMEA and BINR send a number for the combination: 1 for
// GPS, 2 for GLONASS, 10 for GPS, GLONASS and SBAS, 11 for GPS and SBAS. BINR2 sends one bit for
// each system: GLONASS 1, GPS 2, SBAS 4, Galileo 8, so this set is 1 + 2 + 4 = 0x07.
constexpr SatelliteSystems AllButGalileo = {.gps = true, .glonass = true, .sbas = true, .galileo = false};
constexpr SatelliteSystems GlonassAlone = {.gps = false, .glonass = true, .sbas = false, .galileo = false};
// Tells the encodings apart: BINR2 sends 2 + 8 = 0x0A, while NMEA and BINR have no number for
// Galileo in these tables and send 1, as for GPS alone.
constexpr SatelliteSystems GpsAndGalileo = {.gps = true, .glonass = false, .sbas = false, .galileo = true};
constexpr SatelliteSystems GpsAndSbas = {.gps = true, .glonass = false, .sbas = true, .galileo = false};
// No system is still a setting that gets sent: the tables expect a command with the value 0 in
// each protocol, not an empty sequence.
constexpr SatelliteSystems NoSystem = {};

// The four combinations fix the option byte of both binary protocols. In BINR, RAIM adds 3 and 3D
// only adds 4, so this one is 3 and Only3D is 7. In BINR2 the sense of RAIM is reversed: 3D only
// adds 1 and RAIM switched off adds 2, so this one is 0 and Only3DWithoutRaim is 3. The NMEA
// driver sends nothing for these options.
constexpr SolutionOptions With2DAndRaim = {.allow2D = true, .raim = true};
constexpr SolutionOptions Only3D = {.allow2D = false, .raim = true};
constexpr SolutionOptions Only3DWithoutRaim = {.allow2D = false, .raim = false};
constexpr SolutionOptions With2DWithoutRaim = {.allow2D = true, .raim = false};

// 16 is 0x10, which the BINR frame doubles. A filter factor goes in tenths
// rounded to the nearest: 0.25 is 3.
const SequenceCase ControlCases[] = {
    {"NmeaColdRestart", Protocol::Nmea, NmeaDriver.restart(RestartKind::Cold), {Nmea("$PORST,F*20\r\n", Restart)}, 0},
    {"NmeaWarmRestart", Protocol::Nmea, NmeaDriver.restart(RestartKind::Warm), {Nmea("$PORST,W*31\r\n", Restart)}, 0},
    {"BinrColdRestart", Protocol::Binr, BinrDriver.restart(RestartKind::Cold),
     {BinrSetting(0x01, {0x00, 0x01, 0x21, 0x01, 0x00, 0x00})}, 0},
    {"BinrWarmRestart", Protocol::Binr, BinrDriver.restart(RestartKind::Warm),
     {BinrSetting(0x01, {0x00, 0x01, 0x21, 0x01, 0x00, 0x01})}, 0},
    {"Binr2ColdRestart", Protocol::Binr2, Binr2Driver.restart(RestartKind::Cold), {Binr2Setting({0x06, 0x00})}, 0},
    {"Binr2WarmRestart", Protocol::Binr2, Binr2Driver.restart(RestartKind::Warm), {Binr2Setting({0x06, 0x01})}, 0},

    {"NmeaAllButGalileo", Protocol::Nmea, NmeaDriver.systemsSetting(AllButGalileo),
     {Nmea("$PKON1,0,10,,,0000,A*5B\r\n", Systems)}, 0},
    {"NmeaGlonassAlone", Protocol::Nmea, NmeaDriver.systemsSetting(GlonassAlone),
     {Nmea("$PKON1,0,2,,,0000,A*68\r\n", Systems)}, 0},
    {"NmeaGpsAndGalileo", Protocol::Nmea, NmeaDriver.systemsSetting(GpsAndGalileo),
     {Nmea("$PKON1,0,1,,,0000,A*6B\r\n", Systems)}, 0},
    {"NmeaGpsAndSbas", Protocol::Nmea, NmeaDriver.systemsSetting(GpsAndSbas),
     {Nmea("$PKON1,0,11,,,0000,A*5A\r\n", Systems)}, 0},
    {"NmeaNoSystem", Protocol::Nmea, NmeaDriver.systemsSetting(NoSystem),
     {Nmea("$PKON1,0,0,,,0000,A*6A\r\n", Systems)}, 0},
    {"BinrAllButGalileo", Protocol::Binr, BinrDriver.systemsSetting(AllButGalileo), {BinrSetting(0x0D, {0x02, 10})}, 0},
    {"BinrGlonassAlone", Protocol::Binr, BinrDriver.systemsSetting(GlonassAlone), {BinrSetting(0x0D, {0x02, 2})}, 0},
    {"BinrGpsAndGalileo", Protocol::Binr, BinrDriver.systemsSetting(GpsAndGalileo), {BinrSetting(0x0D, {0x02, 1})}, 0},
    {"BinrGpsAndSbas", Protocol::Binr, BinrDriver.systemsSetting(GpsAndSbas), {BinrSetting(0x0D, {0x02, 11})}, 0},
    {"BinrNoSystem", Protocol::Binr, BinrDriver.systemsSetting(NoSystem), {BinrSetting(0x0D, {0x02, 0})}, 0},
    {"Binr2AllButGalileo", Protocol::Binr2, Binr2Driver.systemsSetting(AllButGalileo),
     {Binr2Setting({0x03, 0x01, 0, 0, 0, 0x07}, 10)}, 0},
    {"Binr2GlonassAlone", Protocol::Binr2, Binr2Driver.systemsSetting(GlonassAlone),
     {Binr2Setting({0x03, 0x01, 0, 0, 0, 0x01}, 10)}, 0},
    {"Binr2GpsAndGalileo", Protocol::Binr2, Binr2Driver.systemsSetting(GpsAndGalileo),
     {Binr2Setting({0x03, 0x01, 0, 0, 0, 0x0A}, 10)}, 0},
    {"Binr2GpsAndSbas", Protocol::Binr2, Binr2Driver.systemsSetting(GpsAndSbas),
     {Binr2Setting({0x03, 0x01, 0, 0, 0, 0x06}, 10)}, 0},
    {"Binr2NoSystem", Protocol::Binr2, Binr2Driver.systemsSetting(NoSystem),
     {Binr2Setting({0x03, 0x01, 0, 0, 0, 0x00}, 10)}, 0},

    {"NmeaElevationMask0", Protocol::Nmea, NmeaDriver.elevationMask(0), {Nmea("$PONAV,,0,,,*5A\r\n", Navigation)}, 0},
    {"NmeaElevationMask16", Protocol::Nmea, NmeaDriver.elevationMask(16), {Nmea("$PONAV,,16,,,*6D\r\n", Navigation)}, 0},
    {"NmeaElevationMask90", Protocol::Nmea, NmeaDriver.elevationMask(90), {Nmea("$PONAV,,90,,,*63\r\n", Navigation)}, 0},
    {"BinrElevationMask16", Protocol::Binr, BinrDriver.elevationMask(16),
     {BinrSetting(0x0D, {0x03, 16, 0x64, 0x00, 0x00})}, 0},
    {"BinrElevationMask90", Protocol::Binr, BinrDriver.elevationMask(90),
     {BinrSetting(0x0D, {0x03, 90, 0x64, 0x00, 0x00})}, 0},
    {"Binr2ElevationMask16", Protocol::Binr2, Binr2Driver.elevationMask(16),
     {Binr2Setting({0x03, 0x02, 0, 0, 0, 0, 16}, 10)}, 0},

    {"NmeaMaxRms", Protocol::Nmea, NmeaDriver.maxRms(200), {}, 0},
    {"BinrMaxRms200", Protocol::Binr, BinrDriver.maxRms(200), {BinrSetting(0x0D, {0x03, 0x7F, 0x64, 0xC8, 0x00})}, 0},
    {"BinrMaxRms1000", Protocol::Binr, BinrDriver.maxRms(1000), {BinrSetting(0x0D, {0x03, 0x7F, 0x64, 0xE8, 0x03})}, 0},
    {"Binr2MaxRms1000", Protocol::Binr2, Binr2Driver.maxRms(1000),
     {Binr2Setting({0x03, 0x04, 0, 0, 0, 0, 0, 0xE8, 0x03}, 10)}, 0},

    {"NmeaFilter0", Protocol::Nmea, NmeaDriver.dynamicFilter(0.0f), {Nmea("$PONAV,,,,,0*5A\r\n", Navigation)}, 0},
    {"NmeaFilter07", Protocol::Nmea, NmeaDriver.dynamicFilter(0.7f), {Nmea("$PONAV,,,,,7*5D\r\n", Navigation)}, 0},
    {"NmeaFilter025", Protocol::Nmea, NmeaDriver.dynamicFilter(0.25f), {Nmea("$PONAV,,,,,3*59\r\n", Navigation)}, 0},
    {"NmeaFilter25", Protocol::Nmea, NmeaDriver.dynamicFilter(2.5f), {Nmea("$PONAV,,,,,25*6D\r\n", Navigation)}, 0},
    {"NmeaFilter99", Protocol::Nmea, NmeaDriver.dynamicFilter(9.9f), {Nmea("$PONAV,,,,,99*6A\r\n", Navigation)}, 0},
    {"BinrFilter10", Protocol::Binr, BinrDriver.dynamicFilter(1.0f),
     {BinrSetting(0x0D, {0x04, 0x00, 0x00, 0x80, 0x3F})}, 0},
    {"BinrFilter07", Protocol::Binr, BinrDriver.dynamicFilter(0.7f),
     {BinrSetting(0x0D, {0x04, 0x33, 0x33, 0x33, 0x3F})}, 0},
    {"BinrFilter25", Protocol::Binr, BinrDriver.dynamicFilter(2.5f),
     {BinrSetting(0x0D, {0x04, 0x00, 0x00, 0x20, 0x40})}, 0},
    {"Binr2Filter07", Protocol::Binr2, Binr2Driver.dynamicFilter(0.7f),
     {Binr2Setting({0x04, 0x01, 0, 0, 0, 7}, 18)}, 0},
    {"Binr2Filter025", Protocol::Binr2, Binr2Driver.dynamicFilter(0.25f),
     {Binr2Setting({0x04, 0x01, 0, 0, 0, 3}, 18)}, 0},
    {"Binr2Filter25", Protocol::Binr2, Binr2Driver.dynamicFilter(2.5f),
     {Binr2Setting({0x04, 0x01, 0, 0, 0, 25}, 18)}, 0},

    {"NmeaRate20", Protocol::Nmea, NmeaDriver.solutionRate(20), {Nmea("$PONAV,,,20,,*68\r\n", Navigation)}, 0},
    {"NmeaRate100", Protocol::Nmea, NmeaDriver.solutionRate(100), {Nmea("$PONAV,,,100,,*5B\r\n", Navigation)}, 0},
    {"NmeaRate0", Protocol::Nmea, NmeaDriver.solutionRate(0), {}, 0},
    {"BinrRate20", Protocol::Binr, BinrDriver.solutionRate(20), {BinrSetting(0xD7, {0x02, 20})}, 0},
    {"BinrRate100", Protocol::Binr, BinrDriver.solutionRate(100), {BinrSetting(0xD7, {0x02, 100})}, 0},
    {"BinrRate0", Protocol::Binr, BinrDriver.solutionRate(0), {}, 0},
    {"Binr2Rate20", Protocol::Binr2, Binr2Driver.solutionRate(20),
     {Binr2Setting({0x04, 0x04, 0, 0, 0, 0, 0, 0, 5}, 18)}, 0},
    {"Binr2Rate100", Protocol::Binr2, Binr2Driver.solutionRate(100),
     {Binr2Setting({0x04, 0x04, 0, 0, 0, 0, 0, 0, 1}, 18)}, 0},
    {"Binr2Rate0", Protocol::Binr2, Binr2Driver.solutionRate(0), {}, 0},

    {"NmeaSolutionSetting", Protocol::Nmea, NmeaDriver.solutionSetting(With2DAndRaim), {}, 0},
    {"BinrWith2DAndRaim", Protocol::Binr, BinrDriver.solutionSetting(With2DAndRaim), {BinrSetting(0xD7, {0x07, 3, 0})}, 0},
    {"BinrOnly3D", Protocol::Binr, BinrDriver.solutionSetting(Only3D), {BinrSetting(0xD7, {0x07, 7, 0})}, 0},
    {"BinrOnly3DWithoutRaim", Protocol::Binr, BinrDriver.solutionSetting(Only3DWithoutRaim),
     {BinrSetting(0xD7, {0x07, 4, 0})}, 0},
    {"BinrWith2DWithoutRaim", Protocol::Binr, BinrDriver.solutionSetting(With2DWithoutRaim),
     {BinrSetting(0xD7, {0x07, 0, 0})}, 0},
    {"Binr2With2DAndRaim", Protocol::Binr2, Binr2Driver.solutionSetting(With2DAndRaim),
     {Binr2Setting({0x04, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 18)}, 0},
    {"Binr2Only3D", Protocol::Binr2, Binr2Driver.solutionSetting(Only3D),
     {Binr2Setting({0x04, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 18)}, 0},
    {"Binr2Only3DWithoutRaim", Protocol::Binr2, Binr2Driver.solutionSetting(Only3DWithoutRaim),
     {Binr2Setting({0x04, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, 18)}, 0},
    {"Binr2With2DWithoutRaim", Protocol::Binr2, Binr2Driver.solutionSetting(With2DWithoutRaim),
     {Binr2Setting({0x04, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, 18)}, 0},
};

// Both tests below run for each case of both tables, so a new table row is checked for its bytes
// and for how it is read.
class DriverSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(DriverSequence, BytesAndWaitsAreThoseTheProgramHasAlwaysSent)
{
    const SequenceCase &c = GetParam();
    // Stops the test on a different count, since the loop indexes the sequence by the number of
    // expected steps and would otherwise compare entries that were not filled.
    ASSERT_EQ(c.sequence.count, c.steps.size());
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const FramedCommand &command = c.sequence.commands[i];
        // Just the first length bytes of the fixed buffer belong to the command, so only they are
        // compared.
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
    // Counts the commands read over the whole sequence. The reader is not renewed between commands
    // either, so anything left over from one is carried into the next, as on a real line.
    size_t read = 0;
    for (size_t i = 0; i < c.sequence.count; ++i) {
        const FramedCommand &command = c.sequence.commands[i];
        for (size_t k = 0; k < command.length; ++k) {
            // PushByte returns true on the byte that completes a command, and until then there is
            // nothing to check.
            if (!reader.PushByte(command.bytes[k]))
                continue;
            // When command i completes, exactly i commands must have been read before it. If its
            // bytes yield a second one, read is already i + 1 and the check fails. This covers the
            // zero byte after the NMEA switch texts as well, which must not count as a command of
            // its own.
            ASSERT_EQ(read, i) << "command " << i << " read as a second one, or one read too early";
            ++read;
            const ReceivedCommand &received = reader.Command();
            if (c.protocol == Protocol::Nmea) {
                // The address is what stands before the first comma. Without a comma, find returns
                // npos and the whole text is compared.
                const std::string_view text = received.Text();
                EXPECT_EQ(text.substr(0, text.find(',')), c.steps[i].address) << "command " << i;
            } else {
                EXPECT_EQ(received.Id(), c.steps[i].id) << "command " << i;
            }
        }
        // Checked after each command and not just at the end, so a command that the reader
        // completes only with bytes of the next one is reported where it happens.
        EXPECT_EQ(read, i + 1) << "command " << i << " not read";
    }
}

TEST_P(DriverSequence, TheSimulatedReceiverReadsEachCommandAsNamed)
{
    const SequenceCase &c = GetParam();
    // The helper indexes the steps by the sequence's count, so the two have to agree before it is
    // called.
    ASSERT_EQ(c.sequence.count, c.steps.size());
    // The reader is chosen by the protocol the receiver speaks while it takes the sequence. For a
    // protocol switch that is the old protocol, since the command has to be understood before the
    // change. An empty sequence feeds the reader nothing and passes.
    switch (c.protocol) {
    case Protocol::Nmea: {
        NmeaCommandReader reader;
        ExpectReadAsNamed(reader, c);
        break;
    }
    case Protocol::Binr: {
        // The cases with 0x10 in their data matter most here: the frame doubles that byte, and the
        // reader must not take it for the end of the command.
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

// The name becomes part of the test's name, so it must be unique within its table and made of
// letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<SequenceCase> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Sequences, DriverSequence, testing::ValuesIn(Cases), CaseName);
// A solution rate of 0 gives an empty sequence in each protocol. For other rates NMEA and BINR
// send the rate itself, while BINR2 sends 100 divided by it: 5 for 20 and 1 for 100. A filter
// factor goes as a little-endian float in BINR, 1.0 being 00 00 80 3F, and as whole tenths in the
// other two, 2.5 being 25.
INSTANTIATE_TEST_SUITE_P(ControlWindow, DriverSequence, testing::ValuesIn(ControlCases), CaseName);

TEST(DriverTable, EachEntryHoldsWhatTheProgramKnowsOfItsProtocol)
{
    struct Row {
        Protocol protocol;
        std::string_view name, extension, file;
        Parity parity;
        // The order counts as well as the values, since the rates are compared one by one with the
        // driver's own list.
        std::array<uint32_t, 9> rates;
        uint32_t tickMs;
        DeviceNamesFile deviceNamesFile;
    };
    // Both binary protocols share this list, while NMEA has the same nine rates in another order.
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
        // This form of std::equal takes its length from the first range, so it reads nine entries
        // of searchRates without checking how many there are. A driver's list must not be shorter.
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
    // Addresses are compared, so the result must be the table's own NMEA entry and not an equal
    // copy.
    EXPECT_EQ(&DriverOf(Protocol(255)), &DriverOf(Protocol::Nmea));
}

// A refused command must leave the sequence as it was. The limits tried are the size of one frame,
// with the bytes added around the body and the doubling of 0x10 counted in, and the number of
// commands.
TEST(CommandSequence, RefusesACommandThatDoesNotFitWhole)
{
    CommandSequence sequence;
    const uint8_t body[FramedCommand::Capacity] = {0x01};
    // The framed size is Capacity - 7 + 8, one byte more than a command can hold.
    EXPECT_FALSE(sequence.AddBinr2(0, body, FramedCommand::Capacity - 7)); // 8 bytes of frame around it
    // The body is one byte shorter than the length given, so the refusal has to come before the
    // bytes are copied.
    EXPECT_FALSE(sequence.AddBytes(0, body, FramedCommand::Capacity + 1));
    uint8_t dles[FramedCommand::Capacity];
    std::fill(std::begin(dles), std::end(dles), uint8_t(0x10));
    // With a capacity of 64, for example, this is 30: 30 doubled bytes and 4 of frame are exactly
    // 64, and one more would need 66. For an odd capacity the division rounds down, leaving one
    // byte free, and one more still does not fit.
    constexpr size_t fitting = (FramedCommand::Capacity - 4) / 2; // 4 bytes of frame, each 0x10 doubled
    EXPECT_FALSE(sequence.AddBinr(0, 0x01, dles, fitting + 1));
    EXPECT_TRUE(sequence.AddBinr(0, 0x01, dles, fitting));
    // The three refusals have used up no place; only the command that fits is counted.
    EXPECT_EQ(sequence.count, 1u);

    // Fills the remaining places, so that the next refusals are due to the number of commands and
    // not to their size.
    while (sequence.count < CommandSequence::Capacity)
        ASSERT_TRUE(sequence.AddBinr(0, 0x0E));
    EXPECT_FALSE(sequence.AddBinr(0, 0x0E));
    // Even a single byte is refused once the sequence is full, and the count stays at its limit.
    EXPECT_FALSE(sequence.AddBytes(0, body, 1));
    EXPECT_EQ(sequence.count, CommandSequence::Capacity);
}

} // namespace
