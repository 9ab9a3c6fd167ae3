/*
 * Builds the BINR counterparts of the commands in Binr2Sequences. The command identifier is passed
 * to AddBinr apart from its data, and the data of a setting begins with a parameter number. Each
 * function returns its own CommandSequence and keeps no state. The order of the AddBinr calls and
 * the wait given with each one matter most in OutputStart, where the receiver needs time between
 * setups.
 */
#include "driver_sequences.h"
#include "le_bytes.h"
#include "receiver_codes.h"

#include <cstring>

namespace {
// A BINR receiver takes one output setup or request of the recording start at a time.
constexpr uint16_t RequestPauseMs = 200;

// The items of the output setups the recording start makes, in their order.
constexpr uint8_t OutputSetupItems[] = {0x01, 0x04, 0x02, 0x05, 0x03, 0x06};

// The messages a recording asks for every epoch, in their order.
constexpr uint8_t EpochRequests[] = {BinrCommandId::PvtVectorRequest, BinrCommandId::DopAndCountsRequest,
                                     BinrCommandId::SolutionStatusRequest, BinrCommandId::SatelliteListRequest};

// Named objects rather than literals because AddBinr takes the data by pointer: &On with a count
// of 1 is a one-byte payload.
constexpr uint8_t Off = 0x00;
constexpr uint8_t On = 0x01;

// Port 0, the one the program is on; a rate of 0 keeps the rate.
void AddPortSetting(CommandSequence &sequence, uint32_t baud, uint8_t protocolCode)
{
    // Port, rate in bytes 1 to 4, protocol code last; in BINR2 the code stands before the rate.
    uint8_t data[6] = {0x00};
    StoreLe<uint32_t>(data + 1, baud);
    data[5] = protocolCode;
    sequence.AddBinr(0, BinrCommandId::PortSetting, data, sizeof data);
}

CommandSequence OneCommand(uint8_t id, const uint8_t *data, size_t count)
{
    CommandSequence sequence;
    sequence.AddBinr(0, id, data, count);
    return sequence;
}

// One command carries both the elevation mask and the RMS limit, so a caller that changes one must
// still supply a value for the other. The limit fills bytes 3 and 4: 300 (0x012C) goes out as 2C
// 01.
CommandSequence MasksSetting(uint8_t elevationMask, uint16_t maxRms)
{
    uint8_t data[5] = {BinrReceiverParameter::Masks, elevationMask, BinrMasksMiddle};
    StoreLe<uint16_t>(data + 3, maxRms);
    return OneCommand(BinrCommandId::ReceiverSetting, data, sizeof data);
}
} // namespace

namespace BinrSequences {

CommandSequence VersionRequest()
{
    CommandSequence sequence;
    sequence.AddBinr(0, BinrCommandId::VersionRequest);
    return sequence;
}

CommandSequence BaudRequest(uint32_t baud)
{
    CommandSequence sequence;
    // The lead command has no data and must stay directly ahead of the port setting.
    sequence.AddBinr(0, BinrCommandId::PortSettingLead);
    AddPortSetting(sequence, baud, BinrProtocolCode::Binr);
    return sequence;
}

CommandSequence ProtocolSwitch(Protocol to)
{
    CommandSequence sequence;
    // A switch to Binr itself gives an empty sequence without a settling time.
    if (to != Protocol::Nmea && to != Protocol::Binr2)
        return sequence;
    AddPortSetting(sequence, 0, to == Protocol::Nmea ? BinrProtocolCode::Nmea : BinrProtocolCode::Binr2);
    sequence.settleMs = ReceiverSettleMs;
    return sequence;
}

CommandSequence OutputStart(bool rawData)
{
    CommandSequence sequence;
    sequence.AddBinr(0, BinrCommandId::StopOutput);
    sequence.AddBinr(0, BinrCommandId::VersionRequest);
    // The 200 ms stand before each setup, so the six of them take 1200 ms and the first also keeps
    // its distance from the version request.
    for (uint8_t item : OutputSetupItems) {
        const uint8_t data[2] = {BinrOutputSetupGroup, item};
        sequence.AddBinr(RequestPauseMs, BinrCommandId::OutputSetup, data, sizeof data);
    }
    // Only the first command after the setups waits: the raw data command if there is one,
    // otherwise the first epoch request. Clearing pause lets the rest follow at once.
    uint16_t pause = RequestPauseMs;
    if (rawData) {
        sequence.AddBinr(pause, BinrCommandId::RawData, &On, 1);
        pause = 0;
    }
    for (uint8_t request : EpochRequests) {
        sequence.AddBinr(pause, request, &On, 1);
        pause = 0;
    }
    return sequence;
}

CommandSequence OutputStop(bool rawData)
{
    CommandSequence sequence;
    sequence.AddBinr(0, BinrCommandId::StopOutput);
    // Raw data has its own switch here, so it gets its own command; in BINR2 the stop request
    // covers it.
    if (rawData)
        sequence.AddBinr(0, BinrCommandId::RawData, &Off, 1);
    sequence.settleMs = ReceiverSettleMs;
    return sequence;
}

// A receiver that sends raw measurements during the search is told to stop them.
CommandSequence SearchAnswer()
{
    CommandSequence sequence;
    sequence.AddBinr(0, BinrCommandId::RawData, &Off, 1);
    return sequence;
}

CommandSequence Restart(RestartKind kind)
{
    // Sized from BinrRestartLead, with one more byte at the end for the restart code.
    uint8_t data[sizeof BinrRestartLead + 1];
    std::memcpy(data, BinrRestartLead, sizeof BinrRestartLead);
    data[sizeof BinrRestartLead] = kind == RestartKind::Warm ? BinrRestartCode::Warm : BinrRestartCode::Cold;
    return OneCommand(BinrCommandId::Restart, data, sizeof data);
}

// Galileo is not part of the code.
CommandSequence SystemsSetting(SatelliteSystems systems)
{
    const uint8_t data[2] = {BinrReceiverParameter::Systems, uint8_t(SystemsCodeOf(systems))};
    return OneCommand(BinrCommandId::ReceiverSetting, data, sizeof data);
}

CommandSequence ElevationMask(uint8_t degrees) { return MasksSetting(degrees, 0); }

// BinrKeepElevationMask fills the mask's place, so that the limit can be sent without a new mask.
CommandSequence MaxRms(uint16_t rms) { return MasksSetting(BinrKeepElevationMask, rms); }

CommandSequence DynamicFilter(float factor)
{
    uint8_t data[5] = {BinrReceiverParameter::DynamicFilter};
    // The factor goes out as a four-byte float after the parameter number: 1.0 is 00 00 80 3F.
    StoreLe<float>(data + 1, factor);
    return OneCommand(BinrCommandId::ReceiverSetting, data, sizeof data);
}

CommandSequence SolutionRate(uint8_t hz)
{
    // A rate of 0 gives an empty sequence. Other rates are sent as they are, in hertz, not turned
    // into a period as in BINR2.
    if (hz == 0)
        return {};
    const uint8_t data[2] = {BinrSolutionParameter::Rate, hz};
    return OneCommand(BinrCommandId::SolutionSetting, data, sizeof data);
}

CommandSequence SolutionSetting(SolutionOptions options)
{
    uint8_t data[3] = {BinrSolutionParameter::Options};
    // The two bits have opposite senses: No2D is set when 2D is not allowed, Raim when RAIM is
    // wanted. BINR2 has NoRaim instead, so the expressions cannot be shared.
    StoreLe<uint16_t>(data + 1, uint16_t((options.allow2D ? 0 : BinrSolutionOption::No2D) |
                                         (options.raim ? BinrSolutionOption::Raim : 0)));
    return OneCommand(BinrCommandId::SolutionSetting, data, sizeof data);
}

} // namespace BinrSequences
