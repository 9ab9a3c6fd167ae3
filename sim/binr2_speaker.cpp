// The simulated receiver in BINR2: silent until asked, it sends the messages
// requested once or every epoch, answers the port setting and takes restarts
// and settings.

#include "protocol_speaker.h"

#include "binr2_messages.h"
#include "command_codes.h"
#include "le_bytes.h"
#include "message_requests.h"
#include "receiver_codes.h"

namespace {

// SendEpoch walks this table, so messages leave in this order whatever the order of the requests.
// An identifier missing here can be requested but is not sent.
constexpr uint8_t Binr2EpochOrder[] = {SimBinr2::TimeInfo,      SimBinr2::UsedSatellites, SimBinr2::Pvt,
                                       SimBinr2::SatelliteList, SimBinr2::VersionInfo,    SimBinr2::RawData};

// The BINR2 system mask: bit 0 GLONASS, 1 GPS, 2 SBAS, 3 Galileo.
uint8_t SystemsOfMask(uint8_t mask)
{
    // The bit order differs from the status word's, so each bit is translated by itself: mask 3
    // gives GLONASS and GPS.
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

// Answer records what was asked for and SendEpoch sends it; requests_ is the link between the two.
// Only port and version replies leave directly from Answer.
class Binr2Speaker final : public ProtocolSpeaker {
public:
    CommandReader &Reader() override { return reader_; }
    void Reset() override
    {
        reader_.Reset();
        requests_.Clear();
    }
    void Answer(const ReceivedCommand &command, ReceiverControls &receiver) override;
    void SendEpoch(const SimEpoch &epoch, ReceiverControls &receiver) override;

private:
    Binr2CommandReader reader_;
    MessageRequests requests_;
};

void Binr2Speaker::Answer(const ReceivedCommand &command, ReceiverControls &receiver)
{
    // Byte 0 is counted in the length and the parameters start at byte 1. Each case checks the
    // length before it reads, and a command that is too short is dropped without a reply.
    const uint8_t *body = command.bytes;
    const size_t length = command.length;
    Scenario &navigation = receiver.Navigation();
    ByteStream reply;
    switch (command.Id()) {
    case Binr2CommandId::PortSetting: {
        if (length < 7)
            return;
        const uint32_t baud = LoadLe<uint32_t>(body + 3);
        // Starts as BINR2, which stands unless the call below sets another protocol.
        Protocol protocol = Protocol::Binr2;
        ProtocolOfBinrCode(body[2], protocol);
        AppendBinr2PortReply(reply, Binr2PortReply::PortTaken);
        // The reply must leave before the protocol and the rate change, or the sender, still on
        // the old settings, could not read it. A rate of zero leaves the rate as it is.
        receiver.Send(reply);
        receiver.SwitchProtocol(protocol);
        if (baud)
            receiver.SwitchBaud(baud);
        return;
    }
    case Binr2CommandId::OutputRequest: { // any mode that repeats sends the message every epoch
        if (length < 3)
            return;
        const uint8_t message = body[1];
        const uint8_t mode = body[2];
        if (mode == Binr2OutputMode::Stop || mode == 0) {
            if (message == Binr2AllMessages) {
                requests_.Clear();
            } else {
                // Stopping one message drops both its repeating and its pending single request.
                requests_.periodic.reset(message);
                requests_.once.reset(message);
            }
        } else if (mode == Binr2OutputMode::Once && message == SimBinr2::VersionInfo) {
            // A single version request is answered at once and does not wait for an epoch.
            AppendBinr2Version(reply, receiver.Options());
            receiver.Send(reply);
        } else if (mode == Binr2OutputMode::Once) {
            // Any other single request waits for the next epoch, whose data it needs. A repeating
            // request for the same message stays in force.
            requests_.once.set(message);
        } else {
            requests_.periodic.set(message);
        }
        return;
    }
    case Binr2CommandId::Restart:
        if (length >= 2)
            navigation.Restart(body[1] == 0);
        return;
    case Binr2CommandId::ReceiverSetting: {
        if (length < 10)
            return;
        const uint32_t parameter = LoadLe<uint32_t>(body + 1);
        // The mask has no bit for BeiDou, so its present state is carried over; otherwise every
        // system setting would switch it off.
        if (parameter == 1)
            navigation.SetSystems(SystemsOfMask(body[5]) | (navigation.Systems() & SimSystem::Beidou));
        else if (parameter == 2 && body[6] <= 90)
            navigation.SetElevationMask(body[6]);
        return;
    }
    case Binr2CommandId::NavigationSetting: { // parameter 4 is the solution period in 10 ms
        if (length < 10)
            return;
        const uint32_t parameter = LoadLe<uint32_t>(body + 1);
        const uint16_t period = LoadLe<uint16_t>(body + 8);
        // A period of 20 means 200 ms and gives 100 / 20 = 5 epochs a second. Zero is ignored, as
        // it would divide by zero.
        if (parameter == 4 && period > 0)
            receiver.SwitchEpochRate(100.0 / period);
        return;
    }
    default:
        return;
    }
}

void Binr2Speaker::SendEpoch(const SimEpoch &epoch, ReceiverControls &receiver)
{
    ByteStream message;
    for (uint8_t id : Binr2EpochOrder) {
        if (requests_.Due(id)) {
            // The buffer is reused, so it is emptied first; each message is then sent as a frame
            // of its own.
            message.clear();
            AppendBinr2EpochMessage(message, id, epoch, receiver.Options());
            receiver.Send(message);
        }
    }
    // Cleared after the loop, so a single request lasts for one epoch, even one whose identifier
    // the table lacks.
    requests_.once.reset();
}

} // namespace

std::unique_ptr<ProtocolSpeaker> MakeBinr2Speaker() { return std::make_unique<Binr2Speaker>(); }
