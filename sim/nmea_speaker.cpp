// The simulated receiver in NMEA: it talks every epoch unasked, and takes
// proprietary sentences that switch protocol and rate, restart it and set
// its systems, elevation mask and solution rate.

#include "protocol_speaker.h"

#include "command_codes.h"
#include "nmea_messages.h"
#include "receiver_codes.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Field k of an NMEA text ("$" address, fields...); empty when absent.
std::string_view NmeaField(std::string_view text, int k)
{
    // Skips k commas, leaving begin on the first character of field k. In "$A,1,,3" field 2 is
    // empty, which a caller cannot tell from an absent one.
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
    // strtol needs a terminating zero and a field inside a command has none, so the field is
    // copied. Fifteen characters are the most that leave room for it.
    if (field.empty() || field.size() > 15)
        return false;
    char text[16] = {};
    std::memcpy(text, field.data(), field.size());
    char *end = nullptr;
    value = std::strtol(text, &end, 10);
    // Fails only when no number could be read: "12x" gives 12, "x" fails. By then value has been
    // overwritten, so it means something only when the result is true.
    return end != text;
}

// Holds no state but the reader's; what a command changes is changed through the receiver passed
// in.
class NmeaSpeaker final : public ProtocolSpeaker {
public:
    CommandReader &Reader() override { return reader_; }
    void Reset() override { reader_.Reset(); }
    void Answer(const ReceivedCommand &command, ReceiverControls &receiver) override;
    void SendEpoch(const SimEpoch &epoch, ReceiverControls &receiver) override;

private:
    NmeaCommandReader reader_;
};

void NmeaSpeaker::Answer(const ReceivedCommand &command, ReceiverControls &receiver)
{
    // The fields are views into the command's own bytes, so the command must stay unchanged while
    // they are in use.
    const std::string_view text = command.Text();
    const std::string_view address = NmeaField(text, 0);
    Scenario &navigation = receiver.Navigation();
    long value = 0;
    if (address == NmeaCommandAddress::ProtocolSetting) {
        // Protocol and rate are judged separately: a missing or unreadable field leaves its
        // setting alone, so a sentence can change just one of them. An unknown protocol code is
        // ignored.
        if (NmeaInt(NmeaField(text, 3), value)) {
            if (value == NmeaProtocolCode::Binr)
                receiver.SwitchProtocol(Protocol::Binr);
            else if (value == NmeaProtocolCode::Binr2)
                receiver.SwitchProtocol(Protocol::Binr2);
        }
        if (NmeaInt(NmeaField(text, 2), value) && value > 0)
            receiver.SwitchBaud(uint32_t(value));
    } else if (address == NmeaCommandAddress::Restart) {
        const std::string_view kind = NmeaField(text, 1);
        // Restart receives true for F and false for W; any other kind does nothing.
        if (kind == "F" || kind == "W")
            navigation.Restart(kind == "F");
    } else if (address == NmeaCommandAddress::SystemSetting) {
        // The current systems are passed in because the code says nothing of Galileo and BeiDou,
        // which would otherwise be switched off.
        if (NmeaInt(NmeaField(text, 2), value) && value >= 0)
            navigation.SetSystems(SystemsOfCode(int(value), navigation.Systems()));
    } else if (address == NmeaCommandAddress::NavigationSetting) {
        // The elevation mask and the solution rate are likewise independent, and a value out of
        // range leaves the old one in force.
        if (NmeaInt(NmeaField(text, 2), value) && value >= 0 && value <= 90)
            navigation.SetElevationMask(int(value));
        if (NmeaInt(NmeaField(text, 3), value) && value > 0)
            receiver.SwitchEpochRate(double(value));
    }
}

// Each sentence is a message of its own.
void NmeaSpeaker::SendEpoch(const SimEpoch &epoch, ReceiverControls &receiver)
{
    NmeaText text;
    AppendNmeaEpoch(text, epoch, receiver.Options());
    ByteStream message;
    const char *p = text.data();
    const char *end = p + text.size();
    while (p < end) {
        // Cuts just after the line feed, so each message keeps its own line end; text after the
        // last line feed would go out as a final message.
        const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        const char *next = lineEnd ? lineEnd + 1 : end;
        message.assign(p, next);
        receiver.Send(message);
        p = next;
    }
}

} // namespace

std::unique_ptr<ProtocolSpeaker> MakeNmeaSpeaker() { return std::make_unique<NmeaSpeaker>(); }
