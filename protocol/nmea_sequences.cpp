// An NMEA receiver is only told to change protocol and, from the control
// window, its settings; the search listens for its sentences and a recording
// takes what it sends anyway.

#include "command_framing.h"
#include "driver_sequences.h"
#include "receiver_codes.h"

#include <cstdio>

namespace {
// Room for the text of a control window's sentence: address and fields.
constexpr size_t TextCapacity = 32;

// One sentence, with its checksum and line end; nothing for a text that does
// not fit into a command.
CommandSequence Sentence(const char *text)
{
    CommandSequence sequence;
    char sentence[FramedCommand::Capacity + 1]; // the builder ends it with a zero
    const size_t length = BuildNmeaSentence(text, sentence, sizeof sentence);
    if (length > 0)
        sequence.AddBytes(0, reinterpret_cast<const uint8_t *>(sentence), length);
    return sequence;
}

// The navigation setting with one field filled.
CommandSequence NavigationSetting(int field, int value)
{
    const std::string_view address = NmeaCommandAddress::NavigationSetting;
    char text[TextCapacity];
    int n = std::snprintf(text, sizeof text, "%.*s", int(address.size()), address.data());
    for (int k = 1; k <= NmeaNavigationField::Count; ++k)
        n += k == field ? std::snprintf(text + n, sizeof text - size_t(n), ",%d", value)
                        : std::snprintf(text + n, sizeof text - size_t(n), ",");
    return Sentence(text);
}
} // namespace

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

CommandSequence Restart(RestartKind kind)
{
    const std::string_view address = NmeaCommandAddress::Restart;
    char text[TextCapacity];
    std::snprintf(text, sizeof text, "%.*s,%c", int(address.size()), address.data(),
                  kind == RestartKind::Warm ? NmeaRestartCode::Warm : NmeaRestartCode::Cold);
    return Sentence(text);
}

// Galileo is not part of the code.
CommandSequence SystemsSetting(SatelliteSystems systems)
{
    const std::string_view address = NmeaCommandAddress::SystemSetting;
    char text[TextCapacity];
    std::snprintf(text, sizeof text, "%.*s,0,%d,,,0000,A", int(address.size()), address.data(),
                  SystemsCodeOf(systems));
    return Sentence(text);
}

CommandSequence ElevationMask(uint8_t degrees)
{
    return NavigationSetting(NmeaNavigationField::ElevationMask, degrees);
}

CommandSequence DynamicFilter(float factor)
{
    return NavigationSetting(NmeaNavigationField::DynamicFilter, FilterTenths(factor));
}

CommandSequence SolutionRate(uint8_t hz)
{
    return hz > 0 ? NavigationSetting(NmeaNavigationField::Rate, hz) : CommandSequence{};
}

CommandSequence MaxRms(uint16_t) { return {}; }
CommandSequence SolutionSetting(SolutionOptions) { return {}; }

} // namespace NmeaSequences
