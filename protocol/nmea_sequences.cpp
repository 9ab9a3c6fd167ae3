// An NMEA receiver is only told to change protocol; the search listens for
// its sentences and a recording takes what it sends anyway.

#include "command_framing.h"
#include "driver_sequences.h"
#include "receiver_codes.h"

#include <cstdio>

namespace NmeaSequences {

CommandSequence VersionRequest() { return {}; }
CommandSequence BaudRequest(uint32_t) { return {}; }
CommandSequence OutputStart(bool) { return {}; }
CommandSequence OutputStop(bool) { return {}; }
CommandSequence SearchAnswer() { return {}; }

CommandSequence ProtocolSwitch(Protocol to)
{
    CommandSequence sequence;
    if (to != Protocol::Binr && to != Protocol::Binr2)
        return sequence;
    const int code = to == Protocol::Binr ? NmeaProtocolCode::Binr : NmeaProtocolCode::Binr2;
    char text[16];
    std::snprintf(text, sizeof text, "%.*s,0,0,%d", int(NmeaCommandAddress::ProtocolSetting.size()),
                  NmeaCommandAddress::ProtocolSetting.data(), code);
    char sentence[FramedCommand::Capacity];
    const size_t length = BuildNmeaSentence(text, sentence, sizeof sentence);
    if (length == 0)
        return sequence;
    // The sentence goes out with the zero byte that ends its text, as it always has.
    sentence[length] = 0;
    sequence.AddBytes(0, reinterpret_cast<const uint8_t *>(sentence), length + 1);
    sequence.settleMs = ReceiverSettleMs;
    return sequence;
}

} // namespace NmeaSequences
