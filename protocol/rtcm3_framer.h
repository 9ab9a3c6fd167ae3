#pragma once
// Checks and counts RTCM 3 frames in a correction stream, bytes in any
// chunking:
//
//   D3 | 6 reserved bits (0) + 10-bit body length | body | CRC-24Q (3 bytes)
//
// The first 12 bits of a body are its message number. A candidate frame whose
// reserved bits are set or whose checksum fails is broken; the search then
// goes on from the byte after its preamble, so a real frame that began inside
// it is still found. Bytes outside frames are skipped.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Rtcm3 {
constexpr uint8_t Preamble = 0xD3;
constexpr uint16_t MaxBody = 1023;
constexpr size_t HeaderSize = 3;
constexpr size_t CrcSize = 3;
constexpr size_t MaxFrame = HeaderSize + MaxBody + CrcSize;
constexpr size_t MessageNumbers = 4096;
constexpr int NoMessage = -1; // a body shorter than a message number
} // namespace Rtcm3

class Rtcm3Framer {
public:
    void Reset();

    // Whether a frame (one or more) verified with this byte.
    bool PushByte(uint8_t b)
    {
        ++bytes_;
        if (count_ == 0 && b != Rtcm3::Preamble)
            return false;
        frame_[count_++] = b;
        return Scan();
    }
    // The frames that verified among these bytes.
    size_t Push(const uint8_t *bytes, size_t count);

    uint64_t Bytes() const { return bytes_; }
    uint64_t Frames() const { return frames_; }
    uint64_t BrokenFrames() const { return broken_; }
    // The message number of the latest frame, or Rtcm3::NoMessage.
    int LastMessage() const { return lastMessage_; }
    // Frames of each message number.
    const std::array<uint32_t, Rtcm3::MessageNumbers> &MessageCounts() const { return messageCounts_; }

private:
    bool Scan();
    void Drop(size_t count);

    uint8_t frame_[Rtcm3::MaxFrame] = {};
    size_t count_ = 0; // bytes of the candidate frame in frame_, from its preamble
    uint64_t bytes_ = 0;
    uint64_t frames_ = 0;
    uint64_t broken_ = 0;
    int lastMessage_ = Rtcm3::NoMessage;
    std::array<uint32_t, Rtcm3::MessageNumbers> messageCounts_ = {};
};
