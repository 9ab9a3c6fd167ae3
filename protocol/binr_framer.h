#pragma once
// Cuts DLE-framed BINR frames out of a byte stream and removes the byte
// stuffing; what the frames mean is left to the caller.
//
//   10 id data... 10 03      every 0x10 inside the data is sent twice
//
// A DLE and a byte other than DLE or ETX start a frame with that byte.
// Inside a frame such a pair is either noise, its DLE dropped and the byte
// kept (the program's reading of a receiver, which sends long frames over
// lines that may garble a byte), or the start of the next frame, the one
// before it lost (the receiver's reading of the program, which never sends a
// lone DLE, so that a broken command costs nothing after it).

#include <cstdint>

namespace Binr {
constexpr uint8_t Dle = 0x10;
constexpr uint8_t Etx = 0x03;
constexpr int Dropped = -1;
constexpr int FrameComplete = 1;
} // namespace Binr

enum class BinrLoneDle : uint8_t { Dropped, StartsFrame };

// Frames of up to MaxLength bytes (identifier and data, unstuffed).
template <uint32_t MaxLength, BinrLoneDle LoneDle = BinrLoneDle::Dropped>
class BinrFramer {
public:
    void Reset()
    {
        length_ = 0;
        dlePending_ = false;
        inFrame_ = false;
    }

    // 0: nothing complete; Binr::FrameComplete: Frame() holds a frame, until
    // the next byte; Binr::Dropped: a frame grew past MaxLength and is lost.
    int PushByte(uint8_t b)
    {
        constexpr bool dleStartsFrame = LoneDle == BinrLoneDle::StartsFrame;
        if ((!inFrame_ || dleStartsFrame) && dlePending_ && b != Binr::Etx && b != Binr::Dle) {
            dlePending_ = false;
            inFrame_ = true;
            length_ = 0;
        } else if (inFrame_ && dlePending_ && b == Binr::Etx) {
            dlePending_ = false;
            inFrame_ = false;
            return Binr::FrameComplete;
        } else if (b == Binr::Dle) {
            dlePending_ = !dlePending_;
            if (dlePending_)
                return 0;
            // A doubled DLE stands for one data byte 0x10.
        } else {
            // Inside a frame a lone DLE before another byte is dropped.
            dlePending_ = false;
        }

        if (!inFrame_)
            return 0;
        if (length_ == MaxLength) {
            inFrame_ = false;
            dlePending_ = false;
            return Binr::Dropped;
        }
        frame_[length_++] = b;
        return 0;
    }

    // The identifier, then the data.
    const uint8_t *Frame() const { return frame_; }
    uint32_t Length() const { return length_; }

private:
    uint8_t frame_[MaxLength] = {};
    uint32_t length_ = 0;
    bool dlePending_ = false;
    bool inFrame_ = false;
};
