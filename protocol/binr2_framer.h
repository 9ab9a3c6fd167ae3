#pragma once
// Finds BINR2 frames by their sync word and length and verifies them with
// CRC-16/XMODEM; what the frames mean is left to the caller.
//
//   A5 5A B5 5B | length (u16 LE, <= 2047) | body: id + payload | crc16(body) LE
//
// A false sync word in data or noise must not cost the next real frame, so two
// scanners run over the same bytes: the primary assembles the current frame,
// and while it is inside one the secondary searches the same bytes for another
// sync word and follows the frame it finds there. Whichever frame verifies
// first is delivered; when the primary's frame fails, the primary carries on
// from the secondary's progress instead of scanning the dropped bytes again.

#include <cstdint>

namespace Binr2 {
constexpr uint32_t SyncWord = 0x5BB55AA5; // A5 5A B5 5B on the wire
constexpr uint16_t MaxBody = 2047;
} // namespace Binr2

#define BINR2_SCAN_STATES(X) X(Idle) X(Searching) X(ReadingLength) X(ReadingData) X(ReadingChecksum)

class Binr2Framer {
public:
#define BINR2_ENUM(name) name,
    enum class ScanState : uint8_t { BINR2_SCAN_STATES(BINR2_ENUM) };
#undef BINR2_ENUM
    static const char *StateName(ScanState state);

    // Frames whose length field exceeds maxBody (at most Binr2::MaxBody) are
    // not followed.
    explicit Binr2Framer(uint16_t maxBody = Binr2::MaxBody)
        : maxBody_(maxBody < Binr2::MaxBody ? maxBody : Binr2::MaxBody)
    {
    }

    void Reset();
    // Whether a frame verified with this byte; its body is then in Body()
    // until the next byte.
    bool PushByte(uint8_t b)
    {
        // The common case inline: a body byte while the secondary searches,
        // and one that cannot end a sync word. It is only stored; the
        // secondary's sync register takes it when the next other byte comes
        // (CatchUpSearch), and the checksum is worked out over the whole
        // body when the frame's own checksum has come.
        if (primary_.state == ScanState::ReadingData && primary_.count != primary_.length &&
            secondary_.state == ScanState::Searching && b != LastSyncByte) {
            frame_[primary_.count++] = b;
            return false;
        }
        return PushOtherByte(b);
    }

    // The identifier, then the payload; Length() may be 0.
    const uint8_t *Body() const { return frame_; }
    uint16_t Length() const { return primary_.length; }

    ScanState PrimaryState() const { return primary_.state; }
    ScanState SecondaryState() const { return secondary_.state; }

private:
    struct Scanner {
        ScanState state = ScanState::Idle;
        uint32_t sync = 0;
        uint16_t count = 0;    // length bytes read, then body bytes read
        uint16_t length = 0;
        uint16_t crc = 0;
        uint16_t received = 0; // the checksum field as received
    };

    // Shifts b into the scanner's sync register; true when it completes the
    // sync word, and the scanner goes on to read the length.
    static bool Search(Scanner &scanner, uint8_t b)
    {
        scanner.sync = (scanner.sync >> 8) | (uint32_t(b) << 24);
        if (scanner.sync != Binr2::SyncWord)
            return false;
        scanner.count = 0;
        scanner.crc = 0;
        scanner.received = 0;
        scanner.state = ScanState::ReadingLength;
        return true;
    }
    static constexpr uint8_t LastSyncByte = uint8_t(Binr2::SyncWord >> 24);
    bool PushOtherByte(uint8_t b);
    bool Step(uint8_t b);
    void CatchUpSearch();
    uint16_t NextBufferPosition() const;

    // Room for the longest body and its two checksum bytes.
    uint8_t frame_[Binr2::MaxBody + 2] = {};
    uint16_t maxBody_;
    // The primary's crc is not kept: its checksum is taken over frame_. Its
    // length is that of the frame delivered last once it has verified.
    Scanner primary_{ScanState::Searching};
    Scanner secondary_;
    uint16_t secondaryStart_ = 0;
    // The frame_ bytes below this have gone into the secondary's sync register.
    uint16_t searchedTo_ = 0;
};
