#pragma once
// The incoming side of the receiver dialogue: bytes in, frames out. Each
// frame is told apart by what it means to the program (a sign of a
// receiver, a line error, a reply the search waits for, a message the
// receiver state takes or the side file converts), so that no code outside
// this folder needs to know which protocol it came in. The decoder's record
// of the frame stays readable through Visit until the next byte is pushed.

#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "nmea_reader.h"
#include "receiver_protocol.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

enum class SearchReply : uint8_t {
    None,
    Found,     // the receiver answers at this rate: its version, or a sentence
    PortTaken, // the receiver has taken the rate it was asked to take
    RawData,   // raw measurements still on from before: the search answers them
};

struct InputFrame {
    int result = 0;         // the decoder's own code, as the dumps give it; 0: no frame
    bool message = false;   // whole and checked: a sign of a receiver
    bool lineError = false; // a frame or sentence that was dropped
    bool state = false;     // it carries what the receiver state takes
    bool device = false;    // the receiver's version: DeviceText() names it
    SearchReply reply = SearchReply::None;
};

class ReceiverInput {
public:
    // The decoders in the order of the Protocol values.
    using Decoder = std::variant<NmeaReader, BinrDecoder, Binr2Decoder>;

    explicit ReceiverInput(Protocol protocol = Protocol::Nmea) { Select(protocol); }

    Protocol Kind() const { return Protocol(decoder_.index()); }
    // A fresh decoder of `protocol`.
    void Select(Protocol protocol);

    // One byte: the frame it completed, result 0 when none.
    InputFrame PushByte(uint8_t b);
    // The bytes of a chunk: handle(index, frame) for each byte that
    // completed a frame.
    template <typename Handle>
    void Push(const uint8_t *bytes, size_t n, Handle &&handle);

    // The receiver's name and version, as its last version reply gave them.
    std::string_view DeviceText() const { return {device_, deviceLength_}; }

    // visitor(decoder) with the decoder of the protocol, whose record of
    // the last frame is still in place.
    template <typename Visitor>
    decltype(auto) Visit(Visitor &&visitor) const
    {
        return std::visit(std::forward<Visitor>(visitor), decoder_);
    }

private:
    InputFrame Classify(const NmeaReader &reader, int result);
    InputFrame Classify(const BinrDecoder &decoder, int result);
    InputFrame Classify(const Binr2Decoder &decoder, int result);
    void SetDevice(std::string_view text);

    Decoder decoder_;
    char device_[96] = {};
    size_t deviceLength_ = 0;
};

template <typename Handle>
void ReceiverInput::Push(const uint8_t *bytes, size_t n, Handle &&handle)
{
    std::visit(
        [&](auto &decoder) {
            using D = std::decay_t<decltype(decoder)>;
            if constexpr (std::is_same_v<D, NmeaReader>) {
                decoder.Push(bytes, n, [&](size_t i, int r) { handle(i, Classify(decoder, r)); });
            } else {
                for (size_t i = 0; i < n; ++i)
                    if (const int r = decoder.PushByte(bytes[i]); r != 0)
                        handle(i, Classify(decoder, r));
            }
        },
        decoder_);
}
