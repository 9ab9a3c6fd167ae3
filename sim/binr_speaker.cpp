// The simulated receiver in BINR: silent until asked, it sends the messages
// requested every epoch (and the raw data once switched on), answers the
// version request and the port setting, and takes restarts and settings.

#include "protocol_speaker.h"

#include "binr_messages.h"
#include "command_codes.h"
#include "le_bytes.h"
#include "message_requests.h"
#include "receiver_codes.h"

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

// Order of sending within an epoch, whatever the order of the requests. The raw data is not
// listed, because rawData_ and not requests_ decides whether it is sent.
constexpr uint8_t BinrEpochOrder[] = {SimBinr::DopAndCounts, SimBinr::SolutionStatus, SimBinr::PvtVector,
                                      SimBinr::SatelliteList};

// Answer turns commands into stored requests or settings, and SendEpoch reads the requests at the
// next epoch. Version and port replies are sent from Answer itself.
class BinrSpeaker final : public ProtocolSpeaker {
public:
    CommandReader &Reader() override { return reader_; }
    void Reset() override
    {
        reader_.Reset();
        requests_.Clear();
        // A reset ends the raw data too, which StopOutput leaves running.
        rawData_ = false;
    }
    void Answer(const ReceivedCommand &command, ReceiverControls &receiver) override;
    void SendEpoch(const SimEpoch &epoch, ReceiverControls &receiver) override;

private:
    BinrCommandReader reader_;
    MessageRequests requests_;
    bool rawData_ = false; // 0x0C: outlives the stop of the other messages
};

void BinrSpeaker::Answer(const ReceivedCommand &command, ReceiverControls &receiver)
{
    const uint8_t id = command.Id();
    const uint8_t *data = command.bytes + 1;
    // Counts the data after the identifier, so the command must hold at least the identifier byte;
    // with none the subtraction would wrap to a huge length.
    const size_t length = command.length - 1u;
    Scenario &navigation = receiver.Navigation();
    ByteStream reply;
    switch (id) {
    case BinrCommandId::PortSetting: {
        if (length < 6)
            return;
        const uint32_t baud = LoadLe<uint32_t>(data + 1);
        // BINR stands unless the call below sets another protocol. The reply then carries the code
        // of the protocol chosen here, not simply the byte received.
        Protocol protocol = Protocol::Binr;
        ProtocolOfBinrCode(data[5], protocol);
        // The reply goes out at the old settings, then the port changes.
        AppendBinrPortReply(reply, baud ? baud : receiver.CurrentBaud(), BinrCodeOf(protocol));
        receiver.Send(reply);
        receiver.SwitchProtocol(protocol);
        // A rate of zero means no change; the reply has then named the current rate.
        if (baud)
            receiver.SwitchBaud(baud);
        return;
    }
    case BinrCommandId::VersionRequest:
        AppendBinrVersion(reply, receiver.Options());
        receiver.Send(reply);
        return;
    case BinrCommandId::StopOutput:
        requests_.Clear();
        return;
    case BinrCommandId::RawData:
        if (length >= 1)
            rawData_ = data[0] != 0;
        return;
    case BinrCommandId::Restart:
        // Only a zero in the last of the six bytes passes true to Restart.
        if (length >= 6)
            navigation.Restart(data[5] == 0);
        return;
    case BinrCommandId::ReceiverSetting:
        // The first byte selects the setting and the second holds its value. The present systems
        // are passed along, so the new set can depend on them.
        if (length >= 2 && data[0] == 2)
            navigation.SetSystems(SystemsOfCode(data[1], navigation.Systems()));
        else if (length >= 2 && data[0] == 3 && data[1] != 0x7F && data[1] <= 90)
            navigation.SetElevationMask(data[1]);
        return;
    case BinrCommandId::SolutionSetting:
        // The value is the rate itself, so 5 means 5 epochs a second, where the BINR2 command
        // gives a period. Zero is ignored.
        if (length >= 2 && data[0] == 2 && data[1] > 0)
            receiver.SwitchEpochRate(double(data[1]));
        return;
    default:
        // An identifier found nowhere in the table changes nothing and gets no reply.
        for (const BinrRequest &r : BinrRequests) {
            if (r.request != id)
                continue;
            // Without data the message is sent with the next epoch only. With data, a first byte
            // other than zero makes it repeat and a zero ends the repetition.
            if (length == 0)
                requests_.once.set(r.message);
            else
                requests_.periodic.set(r.message, data[0] != 0);
        }
        return;
    }
}

void BinrSpeaker::SendEpoch(const SimEpoch &epoch, ReceiverControls &receiver)
{
    ByteStream message;
    // Each message that is due is built in the emptied buffer and sent as its own frame.
    for (uint8_t id : BinrEpochOrder) {
        if (requests_.Due(id)) {
            message.clear();
            AppendBinrEpochMessage(message, id, epoch);
            receiver.Send(message);
        }
    }
    // Raw data follows the other messages of the epoch and repeats until it is switched off or the
    // speaker is reset.
    if (rawData_) {
        message.clear();
        AppendBinrEpochMessage(message, SimBinr::RawData, epoch);
        receiver.Send(message);
    }
    // Single requests end here, after the loop has served them; repeating ones stay.
    requests_.once.reset();
}

} // namespace

std::unique_ptr<ProtocolSpeaker> MakeBinrSpeaker() { return std::make_unique<BinrSpeaker>(); }
