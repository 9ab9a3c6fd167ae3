/*
 * Builds the byte commands that query, configure, start, stop and restart a BINR2 receiver. Each
 * function in Binr2Sequences lays out a small array, the command identifier first and multi-byte
 * values little-endian, and adds it to a CommandSequence that goes back to the caller by value.
 * The settings share one path: the caller puts the value into a zeroed body, then Setting writes
 * the identifier and parameter number in front of it. Nothing is sent here and no state is kept
 * between calls. An argument that has no command gives an empty sequence.
 */
#include "binr2_records.h"
#include "driver_sequences.h"
#include "le_bytes.h"
#include "receiver_codes.h"

namespace {
// A BINR2 receiver takes one output request of the recording start at a time.
constexpr uint16_t RequestPauseMs = 50;

// The variable part of an output request; the fields follow the command identifier in this order.
struct OutputRequest {
    uint8_t message;
    uint8_t mode;
    uint16_t interval;
};

// Shared by the recording start, where it must stay first so that it does not cancel the requests
// after it, and by OutputStop.
constexpr OutputRequest StopAll = {Binr2AllMessages, Binr2OutputMode::Stop, 0};
constexpr OutputRequest Version = {Binr2VersionInfo::Id, Binr2OutputMode::Once, 0};

// What the recording start asks for, in its order: first an end to whatever
// was asked before.
constexpr OutputRequest RecordingRequests[] = {
    StopAll,
    Version,
    {Binr2Pvt::Id, Binr2OutputMode::Repeat, 1},
    {Binr2UsedSatellites::Id, Binr2OutputMode::Repeat, 1},
    {Binr2TimeInfo::Id, Binr2OutputMode::RepeatTimed, 600},
    {Binr2SatelliteList::Id, Binr2OutputMode::RepeatTimed, 10},
};
// Kept out of RecordingRequests because OutputStart adds it only when raw data is wanted.
constexpr OutputRequest RawDataRequest = {Binr2RawDataId, Binr2OutputMode::RepeatTimed, 1};

// The body is command, message, mode, then the interval in bytes 3 and 4. The initializer leaves
// those two zero and StoreLe fills them: an interval of 600 (0x0258) goes out as 58 02.
void AddOutputRequest(CommandSequence &sequence, uint16_t pauseBeforeMs, const OutputRequest &request)
{
    uint8_t body[5] = {Binr2CommandId::OutputRequest, request.message, request.mode};
    StoreLe<uint16_t>(body + 3, request.interval);
    sequence.AddBinr2(pauseBeforeMs, body, sizeof body);
}

// Port 0, the one the program is on; a rate of 0 keeps the rate.
void AddPortSetting(CommandSequence &sequence, uint32_t baud, uint8_t protocolCode)
{
    // Command, port, protocol code, then the rate in bytes 3 to 6: 115200 (0x0001C200) goes out as
    // 00 C2 01 00.
    uint8_t body[7] = {Binr2CommandId::PortSetting, 0x00, protocolCode};
    StoreLe<uint32_t>(body + 3, baud);
    sequence.AddBinr2(0, body, sizeof body);
}

CommandSequence OneCommand(const uint8_t *body, size_t length)
{
    CommandSequence sequence;
    sequence.AddBinr2(0, body, length);
    return sequence;
}

// A receiver or navigation setting whose value the caller has put into body.
CommandSequence Setting(uint8_t id, uint32_t parameter, uint8_t *body, size_t length)
{
    // Bytes 0 to 4 are written here, so the caller's value must lie at offset 5 or beyond or it
    // would be overwritten, and body must have room for length bytes.
    body[0] = id;
    StoreLe<uint32_t>(body + 1, parameter);
    return OneCommand(body, length);
}

// The pointer carries no size: body must be an array of Binr2ReceiverParameter::Length bytes,
// zeroed apart from the value, since all of them are sent.
CommandSequence ReceiverSetting(uint32_t parameter, uint8_t *body)
{
    return Setting(Binr2CommandId::ReceiverSetting, parameter, body, Binr2ReceiverParameter::Length);
}

// As ReceiverSetting, but body must have Binr2NavigationParameter::Length bytes; the two lengths
// are separate constants and must not be mixed.
CommandSequence NavigationSetting(uint32_t parameter, uint8_t *body)
{
    return Setting(Binr2CommandId::NavigationSetting, parameter, body, Binr2NavigationParameter::Length);
}
} // namespace

namespace Binr2Sequences {

CommandSequence VersionRequest()
{
    CommandSequence sequence;
    AddOutputRequest(sequence, 0, Version);
    return sequence;
}

CommandSequence BaudRequest(uint32_t baud)
{
    CommandSequence sequence;
    // The protocol code Keep lets the rate change alone, just as a rate of 0 lets ProtocolSwitch
    // change the protocol alone.
    AddPortSetting(sequence, baud, BinrProtocolCode::Keep);
    return sequence;
}

CommandSequence ProtocolSwitch(Protocol to)
{
    CommandSequence sequence;
    // Only the other two protocols are targets; for Binr2 itself the sequence stays empty and no
    // settling time is set.
    if (to != Protocol::Nmea && to != Protocol::Binr)
        return sequence;
    AddPortSetting(sequence, 0, to == Protocol::Nmea ? BinrProtocolCode::Nmea : BinrProtocolCode::Binr);
    sequence.settleMs = ReceiverSettleMs;
    return sequence;
}

// Each request waits for the receiver, and so does the end: without raw data
// the last wait stands after the last request.
CommandSequence OutputStart(bool rawData)
{
    CommandSequence sequence;
    // Six requests with 50 ms before each make 300 ms. The raw data request or the settling time
    // adds another 50, so both branches below come to 350 ms.
    for (const OutputRequest &request : RecordingRequests)
        AddOutputRequest(sequence, RequestPauseMs, request);
    if (rawData)
        AddOutputRequest(sequence, RequestPauseMs, RawDataRequest);
    else
        sequence.settleMs = RequestPauseMs;
    return sequence;
}

// The raw measurements stop with the rest.
CommandSequence OutputStop(bool)
{
    CommandSequence sequence;
    AddOutputRequest(sequence, 0, StopAll);
    sequence.settleMs = ReceiverSettleMs;
    return sequence;
}

CommandSequence SearchAnswer() { return {}; }

CommandSequence Restart(RestartKind kind)
{
    // Every kind other than Warm is sent as a cold restart.
    const uint8_t body[2] = {Binr2CommandId::Restart,
                             kind == RestartKind::Warm ? BinrRestartCode::Warm : BinrRestartCode::Cold};
    return OneCommand(body, sizeof body);
}

CommandSequence SystemsSetting(SatelliteSystems systems)
{
    uint8_t body[Binr2ReceiverParameter::Length] = {};
    // One bit per system, joined into one byte; with no system chosen the byte is 0. The cast is
    // needed because the expression is an int.
    body[Binr2ReceiverParameter::SystemsAt] =
        uint8_t((systems.glonass ? Binr2SystemBit::Glonass : 0) | (systems.gps ? Binr2SystemBit::Gps : 0) |
                (systems.sbas ? Binr2SystemBit::Sbas : 0) | (systems.galileo ? Binr2SystemBit::Galileo : 0));
    return ReceiverSetting(Binr2ReceiverParameter::Systems, body);
}

CommandSequence ElevationMask(uint8_t degrees)
{
    uint8_t body[Binr2ReceiverParameter::Length] = {};
    body[Binr2ReceiverParameter::ElevationMaskAt] = degrees;
    return ReceiverSetting(Binr2ReceiverParameter::ElevationMask, body);
}

CommandSequence MaxRms(uint16_t rms)
{
    uint8_t body[Binr2ReceiverParameter::Length] = {};
    StoreLe<uint16_t>(body + Binr2ReceiverParameter::MaxRmsAt, rms);
    return ReceiverSetting(Binr2ReceiverParameter::MaxRms, body);
}

CommandSequence DynamicFilter(float factor)
{
    uint8_t body[Binr2NavigationParameter::Length] = {};
    // The factor has a single byte here, while BinrSequences::DynamicFilter sends it as a float.
    body[Binr2NavigationParameter::DynamicFilterAt] = FilterTenths(factor);
    return NavigationSetting(Binr2NavigationParameter::DynamicFilter, body);
}

CommandSequence SolutionRate(uint8_t hz)
{
    // Guards the division below; a rate of 0 gives an empty sequence.
    if (hz == 0)
        return {};
    uint8_t body[Binr2NavigationParameter::Length] = {};
    // The receiver is given a period, not a rate: 5 Hz becomes 20, which is 200 ms. The division
    // rounds down, so 3 Hz becomes 33, or 330 ms.
    StoreLe<uint16_t>(body + Binr2NavigationParameter::PeriodAt, uint16_t(100 / hz)); // in 10 ms
    return NavigationSetting(Binr2NavigationParameter::Period, body);
}

CommandSequence SolutionSetting(SolutionOptions options)
{
    uint8_t body[Binr2NavigationParameter::Length] = {};
    // Both bits forbid something, so each is set when its option is off: with 2D allowed and RAIM
    // on the value is 0.
    StoreLe<uint16_t>(body + Binr2NavigationParameter::OptionsAt,
                      uint16_t((options.allow2D ? 0 : Binr2SolutionOption::No2D) |
                               (options.raim ? 0 : Binr2SolutionOption::NoRaim)));
    return NavigationSetting(Binr2NavigationParameter::Options, body);
}

} // namespace Binr2Sequences
