/*
 * Feeds received bytes to the decoder of the selected protocol and turns each result into an
 * InputFrame, which tells in the same terms for all protocols whether the receiver state changed,
 * what the search learned and whether the line had an error. The decoders share one variant, so
 * only one exists at a time, and the device text is kept apart from them.
 */
#include "receiver_input.h"
#include "receiver_codes.h"

#include <algorithm>
#include <cstring>

// Builds a new decoder even when the protocol stays the same, so a half-received frame is
// forgotten. The device text is left as it was.
void ReceiverInput::Select(Protocol protocol)
{
    switch (protocol) {
    case Protocol::Binr:
        decoder_.emplace<BinrDecoder>();
        break;
    case Protocol::Binr2:
        decoder_.emplace<Binr2Decoder>();
        break;
    default:
        decoder_.emplace<NmeaReader>();
        break;
    }
}

InputFrame ReceiverInput::PushByte(uint8_t b)
{
    return std::visit(
        [&](auto &decoder) {
            const int r = decoder.PushByte(b);
            // A result of 0 means that the byte completed nothing. Otherwise the decoder's type
            // picks the Classify overload.
            return r == 0 ? InputFrame{} : Classify(decoder, r);
        },
        decoder_);
}

void ReceiverInput::SetDevice(std::string_view text)
{
    // A longer text is cut to the buffer. No zero byte is added, so deviceLength_ alone marks the
    // end.
    deviceLength_ = std::min(text.size(), sizeof device_);
    std::memcpy(device_, text.data(), deviceLength_);
}

// Every sentence that is not dropped goes into the receiver state; a
// well-formed one of a kept or known kind shows a receiver at this rate.
InputFrame ReceiverInput::Classify(const NmeaReader &reader, int result)
{
    InputFrame frame;
    frame.result = result;
    if (result == NmeaDropped) {
        frame.lineError = true;
        return frame;
    }
    frame.message = reader.WellFormed();
    frame.state = true;
    // This relies on the order of the result codes: a sentence numbered below NmeaGga still
    // updates the state but does not answer the search.
    if (frame.message && result >= NmeaGga)
        frame.reply = SearchReply::Found;
    return frame;
}

InputFrame ReceiverInput::Classify(const BinrDecoder &decoder, int result)
{
    InputFrame frame;
    frame.result = result;
    frame.message = BinrDecoder::IsCheckedMessage(result);
    switch (result) {
    case BinrMessageId::RawData:
        frame.reply = SearchReply::RawData;
        break;
    case BinrMessageId::PortReply:
        frame.reply = SearchReply::PortTaken;
        break;
    case BinrSatelliteList::Id:
    case BinrPvtVector::Id:
        frame.state = true;
        break;
    case BinrVersionInfo::Id:
        SetDevice(decoder.VersionInfo().DeviceText());
        frame.device = true;
        frame.reply = SearchReply::Found;
        break;
    case Binr::Dropped:
        frame.lineError = true;
        break;
    default:
        break;
    }
    return frame;
}

// Every frame has passed its checksum.
InputFrame ReceiverInput::Classify(const Binr2Decoder &decoder, int result)
{
    InputFrame frame;
    frame.result = result;
    frame.message = true;
    switch (result) {
    case Binr2PortReply::Id:
        // A reply with another code still counts as a message but leaves the search without an
        // answer.
        if (decoder.PortReply().ReplyCode() == Binr2PortReply::PortTaken)
            frame.reply = SearchReply::PortTaken;
        break;
    case Binr2Pvt::Id:
    case Binr2SatelliteList::Id:
        frame.state = true;
        break;
    case Binr2VersionInfo::Id: {
        // "name major.minor extra"
        const Binr2VersionInfo &v = decoder.VersionInfo();
        char text[sizeof device_];
        size_t n = 0;
        for (const std::string_view part : {v.DeviceName(), std::string_view(" "), v.VersionMajor(),
                                            std::string_view("."), v.VersionMinor(), std::string_view(" "),
                                            v.VersionExtra()}) {
            // Copies no more than the room left: with 5 bytes free, a part of 8 gives 5, and the
            // parts after it give 0.
            const size_t take = std::min(part.size(), sizeof text - n);
            std::memcpy(text + n, part.data(), take);
            n += take;
        }
        SetDevice({text, n});
        frame.device = true;
        frame.reply = SearchReply::Found;
        break;
    }
    default:
        break;
    }
    return frame;
}
