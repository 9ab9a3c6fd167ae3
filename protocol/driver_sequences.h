#pragma once
// The command sequences of each protocol, as the driver table holds them.

#include "command_sequence.h"
#include "receiver_protocol.h"

#include <cstdint>

namespace NmeaSequences {
CommandSequence VersionRequest();
CommandSequence BaudRequest(uint32_t baud);
CommandSequence ProtocolSwitch(Protocol to);
CommandSequence OutputStart(bool rawData);
CommandSequence OutputStop(bool rawData);
CommandSequence SearchAnswer();
} // namespace NmeaSequences

namespace BinrSequences {
CommandSequence VersionRequest();
CommandSequence BaudRequest(uint32_t baud);
CommandSequence ProtocolSwitch(Protocol to);
CommandSequence OutputStart(bool rawData);
CommandSequence OutputStop(bool rawData);
CommandSequence SearchAnswer();
} // namespace BinrSequences

namespace Binr2Sequences {
CommandSequence VersionRequest();
CommandSequence BaudRequest(uint32_t baud);
CommandSequence ProtocolSwitch(Protocol to);
CommandSequence OutputStart(bool rawData);
CommandSequence OutputStop(bool rawData);
CommandSequence SearchAnswer();
} // namespace Binr2Sequences

// The time the line stays open after a protocol switch, for the receiver to
// take it, and after a recording's stop, for what the receiver still sends.
constexpr uint16_t ReceiverSettleMs = 200;
