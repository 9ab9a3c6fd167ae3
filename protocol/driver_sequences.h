#pragma once
// The command sequences of each protocol, as the driver table holds them.

#include "command_sequence.h"
#include "receiver_codes.h"
#include "receiver_driver.h"
#include "receiver_protocol.h"

#include <cstdint>

namespace NmeaSequences {
CommandSequence VersionRequest();
CommandSequence BaudRequest(uint32_t baud);
CommandSequence ProtocolSwitch(Protocol to);
CommandSequence OutputStart(bool rawData);
CommandSequence OutputStop(bool rawData);
CommandSequence SearchAnswer();
CommandSequence Restart(RestartKind kind);
CommandSequence SystemsSetting(SatelliteSystems systems);
CommandSequence ElevationMask(uint8_t degrees);
CommandSequence MaxRms(uint16_t rms);
CommandSequence DynamicFilter(float factor);
CommandSequence SolutionRate(uint8_t hz);
CommandSequence SolutionSetting(SolutionOptions options);
} // namespace NmeaSequences

namespace BinrSequences {
CommandSequence VersionRequest();
CommandSequence BaudRequest(uint32_t baud);
CommandSequence ProtocolSwitch(Protocol to);
CommandSequence OutputStart(bool rawData);
CommandSequence OutputStop(bool rawData);
CommandSequence SearchAnswer();
CommandSequence Restart(RestartKind kind);
CommandSequence SystemsSetting(SatelliteSystems systems);
CommandSequence ElevationMask(uint8_t degrees);
CommandSequence MaxRms(uint16_t rms);
CommandSequence DynamicFilter(float factor);
CommandSequence SolutionRate(uint8_t hz);
CommandSequence SolutionSetting(SolutionOptions options);
} // namespace BinrSequences

namespace Binr2Sequences {
CommandSequence VersionRequest();
CommandSequence BaudRequest(uint32_t baud);
CommandSequence ProtocolSwitch(Protocol to);
CommandSequence OutputStart(bool rawData);
CommandSequence OutputStop(bool rawData);
CommandSequence SearchAnswer();
CommandSequence Restart(RestartKind kind);
CommandSequence SystemsSetting(SatelliteSystems systems);
CommandSequence ElevationMask(uint8_t degrees);
CommandSequence MaxRms(uint16_t rms);
CommandSequence DynamicFilter(float factor);
CommandSequence SolutionRate(uint8_t hz);
CommandSequence SolutionSetting(SolutionOptions options);
} // namespace Binr2Sequences

// The systems as the NMEA system setting and the BINR receiver setting code
// them; neither GPS nor GLONASS asks for both.
inline int SystemsCodeOf(const SatelliteSystems &systems)
{
    const int code = systems.gps && !systems.glonass   ? SystemsCode::Gps
                     : !systems.gps && systems.glonass ? SystemsCode::Glonass
                                                       : SystemsCode::GpsAndGlonass;
    return code + (systems.sbas ? SystemsCode::WithSbas : 0);
}

// The dynamic filter factor as NMEA and BINR2 give it, in tenths, rounded.
inline uint8_t FilterTenths(float factor) { return uint8_t(int(factor * 10 + 0.5f)); }

// The time the line stays open after a protocol switch, for the receiver to
// take it, and after a recording's stop, for what the receiver still sends.
constexpr uint16_t ReceiverSettleMs = 200;
