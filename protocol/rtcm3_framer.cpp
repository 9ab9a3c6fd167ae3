#include "rtcm3_framer.h"

#include "crc24q.h"

#include <cstring>

void Rtcm3Framer::Reset()
{
    *this = Rtcm3Framer();
}

// One byte may verify more than one frame: those it uncovers in a candidate it broke.
size_t Rtcm3Framer::Push(const uint8_t *bytes, size_t count)
{
    const uint64_t before = frames_;
    for (size_t i = 0; i < count; ++i)
        PushByte(bytes[i]);
    return size_t(frames_ - before);
}

// Takes count bytes off the front of the candidate, then the bytes before
// the next preamble.
void Rtcm3Framer::Drop(size_t count)
{
    size_t next = count;
    while (next < count_ && frame_[next] != Rtcm3::Preamble)
        ++next;
    count_ -= next;
    std::memmove(frame_, frame_ + next, count_);
}

// Judges the candidate as far as its bytes go; after a broken one the bytes
// it held are searched again, and they may hold a whole frame.
bool Rtcm3Framer::Scan()
{
    bool verified = false;
    while (count_ >= Rtcm3::HeaderSize) {
        if (frame_[1] & 0xFC) {
            ++broken_;
            Drop(1);
            continue;
        }
        const size_t body = size_t(frame_[1] & 0x03) << 8 | frame_[2];
        const size_t total = Rtcm3::HeaderSize + body + Rtcm3::CrcSize;
        if (count_ < total)
            break;
        const uint8_t *crc = frame_ + total - Rtcm3::CrcSize;
        if (Crc24q(frame_, total - Rtcm3::CrcSize) != (uint32_t(crc[0]) << 16 | uint32_t(crc[1]) << 8 | crc[2])) {
            ++broken_;
            Drop(1);
            continue;
        }
        ++frames_;
        lastMessage_ = body >= 2 ? int(frame_[3]) << 4 | frame_[4] >> 4 : Rtcm3::NoMessage;
        if (lastMessage_ != Rtcm3::NoMessage)
            ++messageCounts_[size_t(lastMessage_)];
        verified = true;
        Drop(total);
    }
    return verified;
}
