// What the simulated receiver does on each command it understands. Commands
// it does not model are logged and otherwise ignored, without a reply.

#include "receiver_simulator.h"

#include "binr2_messages.h"
#include "binr_messages.h"
#include "le_bytes.h"
#include "receiver_codes.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {
// The BINR requests that start a message every epoch, and the message each starts.
struct BinrRequest {
    uint8_t request;
    uint8_t message;
};
constexpr BinrRequest BinrRequests[] = {
    {BinrCommandId::PvtVectorRequest, SimBinr::PvtVector},
    {BinrCommandId::DopAndCountsRequest, SimBinr::DopAndCounts},
    {BinrCommandId::SolutionStatusRequest, SimBinr::SolutionStatus},
    {BinrCommandId::SatelliteListRequest, SimBinr::SatelliteList},
};
// An unknown code returns false and leaves protocol as it was. The port commands rely on this:
// they preset it with the current protocol, so an unknown code means no change.
bool ProtocolOfBinrCode(uint8_t code, SimProtocol &protocol)
{
    switch (code) {
    case BinrProtocolCode::Nmea:
        protocol = SimProtocol::Nmea;
        return true;
    case BinrProtocolCode::Binr:
        protocol = SimProtocol::Binr;
        return true;
    case BinrProtocolCode::Binr2:
        protocol = SimProtocol::Binr2;
        return true;
    default:
        return false;
    }
}

uint8_t BinrCodeOf(SimProtocol protocol)
{
    switch (protocol) {
    case SimProtocol::Nmea:
        return BinrProtocolCode::Nmea;
    case SimProtocol::Binr:
        return BinrProtocolCode::Binr;
    default:
        return BinrProtocolCode::Binr2;
    }
}

// The systems of the NMEA and BINR system code: 0 GPS and GLONASS, 1 GPS,
// 2 GLONASS, plus 10 with SBAS. Galileo and BeiDou are not part of the code
// and stay.
uint8_t SystemsOfCode(int code, uint8_t current)
{
    // Code 12 gives GLONASS (12 % 10 = 2) and SBAS (12 >= 10). Any last digit other than 1 or 2
    // counts as 0, GPS and GLONASS.
    uint8_t systems = current & (SimSystem::Galileo | SimSystem::Beidou);
    switch (code % 10) {
    case 1:
        systems |= SimSystem::Gps;
        break;
    case 2:
        systems |= SimSystem::Glonass;
        break;
    default:
        systems |= SimSystem::Gps | SimSystem::Glonass;
        break;
    }
    if (code >= 10)
        systems |= SimSystem::Sbas;
    return systems;
}

// The BINR2 system mask: bit 0 GLONASS, 1 GPS, 2 SBAS, 3 Galileo.
uint8_t SystemsOfMask(uint8_t mask)
{
    // Mask 3 gives GLONASS and GPS. BeiDou has no bit here, so the caller has to carry it over;
    // bits above 3 are ignored.
    uint8_t systems = 0;
    if (mask & 1)
        systems |= SimSystem::Glonass;
    if (mask & 2)
        systems |= SimSystem::Gps;
    if (mask & 4)
        systems |= SimSystem::Sbas;
    if (mask & 8)
        systems |= SimSystem::Galileo;
    return systems;
}

// Field k of an NMEA text ("$" address, fields...); empty when absent.
std::string_view NmeaField(std::string_view text, int k)
{
    // Skips k commas, then takes what stands before the next one. In "$A,7,,10" field 1 is "7",
    // field 2 is empty and field 3 is "10". The result points into text and lives no longer than
    // it does.
    size_t begin = 0;
    for (int i = 0; i < k; ++i) {
        const size_t comma = text.find(',', begin);
        if (comma == std::string_view::npos)
            return {};
        begin = comma + 1;
    }
    const size_t end = text.find(',', begin);
    return text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

bool NmeaInt(std::string_view field, long &value)
{
    // strtol needs a terminated string and a view has none, so the field is copied into a zeroed
    // buffer; the limit of 15 leaves room for the final zero. Leading digits are enough: "12x"
    // gives 12. Text without a number returns false.
    if (field.empty() || field.size() > 15)
        return false;
    char text[16] = {};
    std::memcpy(text, field.data(), field.size());
    char *end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text;
}
} // namespace

void ReceiverSimulator::HandleCommand(const ReceivedCommand &command)
{
    // The choice follows the protocol the command was read in, which the command carries itself.
    switch (command.protocol) {
    case SimProtocol::Nmea:
        HandleNmeaCommand(command);
        break;
    case SimProtocol::Binr:
        HandleBinrCommand(command);
        break;
    case SimProtocol::Binr2:
        HandleBinr2Command(command);
        break;
    }
}

void ReceiverSimulator::HandleNmeaCommand(const ReceivedCommand &command)
{
    const std::string_view text = command.Text();
    const std::string_view address = NmeaField(text, 0);
    long value = 0;
    if (address == NmeaCommandAddress::ProtocolSetting) {
        // Protocol and rate are independent: a field that is empty or not a number leaves its
        // setting alone. A code other than the two below keeps the current protocol.
        if (NmeaInt(NmeaField(text, 3), value)) {
            if (value == NmeaProtocolCode::Binr)
                SwitchProtocol(SimProtocol::Binr);
            else if (value == NmeaProtocolCode::Binr2)
                SwitchProtocol(SimProtocol::Binr2);
        }
        if (NmeaInt(NmeaField(text, 2), value) && value > 0)
            SwitchBaud(uint32_t(value));
    } else if (address == NmeaCommandAddress::Restart) {
        // "F" restarts cold and "W" warm; any other kind is ignored.
        const std::string_view kind = NmeaField(text, 1);
        if (kind == "F" || kind == "W")
            Restart(kind == "F");
    } else if (address == NmeaCommandAddress::SystemSetting) {
        if (NmeaInt(NmeaField(text, 2), value) && value >= 0)
            scenario_.SetSystems(SystemsOfCode(int(value), scenario_.Systems()));
    } else if (address == NmeaCommandAddress::NavigationSetting) {
        // Each of the two fields may be left empty to change only the other. A mask outside 0 to
        // 90 degrees is ignored, and so is a rate that is not positive.
        if (NmeaInt(NmeaField(text, 2), value) && value >= 0 && value <= 90)
            scenario_.SetElevationMask(int(value));
        if (NmeaInt(NmeaField(text, 3), value) && value > 0)
            SetEpochRateLocked(double(value));
    }
}

void ReceiverSimulator::HandleBinrCommand(const ReceivedCommand &command)
{
    const uint8_t id = command.Id();
    // data starts after the id, and length counts only what follows it, so a bare request has
    // length 0. The command must hold at least its id byte.
    const uint8_t *data = command.bytes + 1;
    const size_t length = command.length - 1u;
    ByteStream reply;
    switch (id) {
    case BinrCommandId::PortSetting: {
        // The rate takes data[1] to data[4], low byte first, and the protocol code data[5], so six
        // bytes are needed.
        if (length < 6)
            return;
        const uint32_t baud = LoadLe<uint32_t>(data + 1);
        // Starts as the current protocol, so that an unknown code changes nothing. A rate of 0
        // likewise keeps the current one, and the reply then names that one.
        SimProtocol protocol = protocol_;
        ProtocolOfBinrCode(data[5], protocol);
        // The reply goes out at the old settings, then the port changes.
        AppendBinrPortReply(reply, baud ? baud : baud_, BinrCodeOf(protocol));
        Send(reply);
        SwitchProtocol(protocol);
        if (baud)
            SwitchBaud(baud);
        return;
    }
    case BinrCommandId::VersionRequest:
        AppendBinrVersion(reply, options_);
        Send(reply);
        return;
    // Drops the messages that repeat and those still waiting to go out once.
    case BinrCommandId::StopOutput:
        periodic_.reset();
        once_.reset();
        return;
    case BinrCommandId::RawData:
        if (length >= 1)
            binrRawData_ = data[0] != 0;
        return;
    case BinrCommandId::Restart:
        // Only the last of the six bytes is looked at: 0 is a cold restart, anything else a warm
        // one.
        if (length >= 6)
            Restart(data[5] == 0);
        return;
    case BinrCommandId::ReceiverSetting:
        // data[0] selects the parameter: 2 sets the systems, 3 the elevation mask in degrees.
        // Other parameters are ignored.
        if (length >= 2 && data[0] == 2)
            scenario_.SetSystems(SystemsOfCode(data[1], scenario_.Systems()));
        else if (length >= 2 && data[0] == 3 && data[1] != 0x7F && data[1] <= 90)
            scenario_.SetElevationMask(data[1]);
        return;
    case BinrCommandId::SolutionSetting:
        // Parameter 2 is the solution rate in Hz; a rate of 0 is ignored.
        if (length >= 2 && data[0] == 2 && data[1] > 0)
            SetEpochRateLocked(double(data[1]));
        return;
    default:
        // A request without data asks for its message once. With data, a first byte other than 0
        // turns the message on for every epoch and 0 turns it off. An id that is not in the table
        // does nothing.
        for (const BinrRequest &r : BinrRequests) {
            if (r.request != id)
                continue;
            if (length == 0)
                once_.set(r.message);
            else
                periodic_.set(r.message, data[0] != 0);
        }
        return;
    }
}

void ReceiverSimulator::HandleBinr2Command(const ReceivedCommand &command)
{
    // Unlike data in the BINR handler, body still includes the id at body[0], so offsets and
    // lengths here are one higher.
    const uint8_t *body = command.bytes;
    const size_t length = command.length;
    ByteStream reply;
    switch (command.Id()) {
    case Binr2CommandId::PortSetting: {
        // Seven bytes hold the id, body[1], the protocol code in body[2] and the rate in body[3]
        // to body[6].
        if (length < 7)
            return;
        const uint32_t baud = LoadLe<uint32_t>(body + 3);
        SimProtocol protocol = protocol_;
        ProtocolOfBinrCode(body[2], protocol);
        AppendBinr2PortReply(reply, Binr2PortReply::PortTaken);
        // Sent before the switch, so that the program gets the answer in the protocol and at the
        // rate it still uses.
        Send(reply);
        SwitchProtocol(protocol);
        if (baud)
            SwitchBaud(baud);
        return;
    }
    case Binr2CommandId::OutputRequest: { // any mode that repeats sends the message every epoch
        if (length < 3)
            return;
        const uint8_t message = body[1];
        const uint8_t mode = body[2];
        if (mode == Binr2OutputMode::Stop || mode == 0) {
            // Stopping a message clears it from both sets, or one asked for once would still go
            // out after the stop.
            if (message == Binr2AllMessages) {
                periodic_.reset();
                once_.reset();
            } else {
                periodic_.reset(message);
                once_.reset(message);
            }
        } else if (mode == Binr2OutputMode::Once && message == SimBinr2::VersionInfo) {
            // The version does not depend on an epoch, so it is answered at once; other single
            // requests are noted in once_.
            AppendBinr2Version(reply, options_);
            Send(reply);
        } else if (mode == Binr2OutputMode::Once) {
            once_.set(message);
        } else {
            periodic_.set(message);
        }
        return;
    }
    case Binr2CommandId::Restart:
        if (length >= 2)
            Restart(body[1] == 0);
        return;
    case Binr2CommandId::ReceiverSetting: {
        if (length < 10)
            return;
        // The parameter number takes body[1] to body[4] and its values start at body[5]. Parameter
        // 1 reads the system mask there, parameter 2 the elevation mask from the byte after it.
        const uint32_t parameter = LoadLe<uint32_t>(body + 1);
        if (parameter == 1)
            scenario_.SetSystems(SystemsOfMask(body[5]) | (scenario_.Systems() & SimSystem::Beidou));
        else if (parameter == 2 && body[6] <= 90)
            scenario_.SetElevationMask(body[6]);
        return;
    }
    case Binr2CommandId::NavigationSetting: { // parameter 4 is the solution period in 10 ms
        if (length < 10)
            return;
        const uint32_t parameter = LoadLe<uint32_t>(body + 1);
        const uint16_t period = LoadLe<uint16_t>(body + 8);
        // A period of 20 is 200 ms, so 100.0 / 20 gives 5 Hz. The test for 0 also keeps the
        // division valid.
        if (parameter == 4 && period > 0)
            SetEpochRateLocked(100.0 / period);
        return;
    }
    default:
        return;
    }
}

void ReceiverSimulator::SwitchProtocol(SimProtocol protocol)
{
    // Returning here lets a port command that changes only the rate keep the messages already
    // asked for.
    if (protocol == protocol_)
        return;
    protocol_ = protocol;
    // The sets hold message numbers of one protocol, which would select other messages in the
    // next.
    periodic_.reset();
    once_.reset();
    binrRawData_ = false;
    // Bytes half read before the switch must not become the start of a later command.
    binrReader_.Reset();
    binr2Reader_.Reset();
    nmeaReader_.Reset();
}

void ReceiverSimulator::SwitchBaud(uint32_t baud) { baud_ = baud; }

void ReceiverSimulator::Restart(bool cold) { scenario_.Restart(cold); }
