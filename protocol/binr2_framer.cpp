/*
 * Finds checksummed frames in a byte stream with two scanners. The primary gathers a frame's body
 * in frame_; meanwhile the secondary looks for another sync in the same bytes, so a false start
 * need not cost a real frame lying inside it. When one scanner verifies its frame, the other's is
 * given up. When the primary fails, it goes on from the secondary's state. PushOtherByte takes the
 * bytes that PushByte does not simply store.
 */
#include "binr2_framer.h"
#include "crc16.h"

#include <algorithm>
#include <cstring>

using State = Binr2Framer::ScanState;

const char *Binr2Framer::StateName(ScanState state)
{
#define BINR2_NAME(name) #name,
    // The names stand in the order of the list and are indexed by the state's value, so the enum
    // must keep that order.
    static constexpr const char *names[] = {BINR2_SCAN_STATES(BINR2_NAME)};
#undef BINR2_NAME
    return names[size_t(state)];
}

void Binr2Framer::Reset()
{
    primary_ = Scanner{ScanState::Searching};
    // Idle until the primary has found a sync and there are bytes to look through.
    secondary_ = Scanner{ScanState::Idle};
    secondaryStart_ = 0;
    searchedTo_ = 0;
}

// The frame buffer position that the byte after the current one takes, once
// the primary has handled the current one.
uint16_t Binr2Framer::NextBufferPosition() const
{
    // Tells where a secondary frame's body begins inside the primary's: if its length field ends
    // with body byte 7, count is then 8 and its body starts at frame_[8].
    switch (primary_.state) {
    case State::ReadingData:
        return primary_.count;
    case State::ReadingChecksum: // the current byte was the checksum's low byte
        return primary_.count + 1;
    case State::Searching: // the frame failed and its two checksum bytes were stored
        return primary_.count + 2;
    default:
        return 0;
    }
}

// The body bytes that PushByte stored inline since the last other byte go
// into the secondary's sync register, which only keeps the last four.
void Binr2Framer::CatchUpSearch()
{
    const int count = primary_.count;
    // With searchedTo_ at 10 and count at 50, bytes 46 to 49 are enough, as older ones would be
    // shifted out of the 32 bits. The newest byte ends up on top.
    for (int i = std::max<int>(searchedTo_, count - 4); i < count; ++i)
        secondary_.sync = (secondary_.sync >> 8) | (uint32_t(frame_[i]) << 24);
}

bool Binr2Framer::PushOtherByte(uint8_t b)
{
    // The stored bytes precede b in the stream, so they must enter the register before Step
    // handles b. searchedTo_ is set after Step, which may have changed count.
    CatchUpSearch();
    const bool verified = Step(b);
    searchedTo_ = primary_.count;
    return verified;
}

// One byte through both scanners.
bool Binr2Framer::Step(uint8_t b)
{
    // Takeover: a primary that lost its frame continues from the secondary.
    if (primary_.state == State::Searching && secondary_.state != State::Idle) {
        primary_ = secondary_;
        // The secondary's body lies in the middle of frame_, but the primary stores from the
        // front. If a primary body of 20 bytes failed and the secondary's began at 8, it has 12
        // bytes of that body and the 2 checksum bytes, so 14 bytes move. The comparison relies on
        // the order of the states.
        if (secondary_.state >= State::ReadingData) {
            const size_t start = std::min<size_t>(secondaryStart_, sizeof frame_);
            const size_t count = std::min<size_t>(secondary_.count, sizeof frame_ - start);
            std::memmove(frame_, frame_ + start, count);
        }
    }

    // Primary.
    if (primary_.state == State::Searching) {
        if (Search(primary_, b))
            secondary_.state = State::Searching;
    } else {
        switch (primary_.state) {
        case State::ReadingLength:
            if (primary_.count == 0) {
                primary_.length = b;
                primary_.count = 1;
            } else {
                // Low byte first: 03 then 01 makes 0x0103, which is 259. A length over maxBody_ is
                // taken as a false sync and ends the frame before a byte is stored.
                primary_.length |= uint16_t(b << 8);
                primary_.count = 0;
                primary_.state = primary_.length > maxBody_ ? State::Searching : State::ReadingData;
            }
            break;
        case State::ReadingData:
            // Tested before storing, so a frame of length 0 goes straight to its checksum.
            if (primary_.count == primary_.length) {
                primary_.received = b;
                primary_.state = State::ReadingChecksum;
            } else {
                frame_[primary_.count++] = b;
            }
            break;
        case State::ReadingChecksum:
            primary_.received |= uint16_t(b << 8);
            primary_.state = State::Searching;
            // On a match, whatever the secondary had found was data inside this frame, so it is
            // dropped.
            if (primary_.received == Crc16(frame_, primary_.length)) {
                secondary_.state = State::Idle;
                return true;
            }
            // Keep every byte in order for the secondary's frame.
            frame_[primary_.count] = uint8_t(primary_.received);
            // NextBufferPosition counts on these two bytes being stored. As count can reach
            // maxBody_, frame_ needs two bytes beyond the longest body.
            frame_[primary_.count + 1] = uint8_t(primary_.received >> 8);
            break;
        default:
            break;
        }
    }

    // Secondary.
    if (secondary_.state == State::Searching) {
        Search(secondary_, b);
        return false;
    }
    switch (secondary_.state) {
    case State::ReadingLength:
        if (secondary_.count == 0) {
            secondary_.length = b;
            secondary_.count = 1;
        } else {
            secondary_.length |= uint16_t(b << 8);
            secondary_.count = 0;
            if (secondary_.length > maxBody_) {
                secondary_.state = State::Searching;
            } else {
                secondary_.crc = 0;
                secondary_.state = State::ReadingData;
                // Must come after the primary's step for this byte, because NextBufferPosition
                // reads the state that step left.
                secondaryStart_ = NextBufferPosition();
            }
        }
        break;
    case State::ReadingData:
        if (secondary_.count == secondary_.length) {
            secondary_.received = b;
            secondary_.state = State::ReadingChecksum;
        } else {
            ++secondary_.count;
            // Summed as the bytes pass, so the check at the end does not have to go back to
            // frame_.
            secondary_.crc = Crc16Update(secondary_.crc, b);
        }
        break;
    case State::ReadingChecksum:
        secondary_.received |= uint16_t(b << 8);
        if (secondary_.received == secondary_.crc) {
            const size_t start = std::min<size_t>(secondaryStart_, sizeof frame_);
            const size_t length = std::min<size_t>(secondary_.length, sizeof frame_ - start);
            // Brings the body to the front, where a frame of the primary lies too, and sets the
            // primary's length to match. The ranges may overlap, hence memmove. The primary's own
            // frame is abandoned and it searches anew.
            std::memmove(frame_, frame_ + start, length);
            primary_.length = uint16_t(length);
            primary_.state = State::Searching;
            secondary_.state = State::Idle;
            return true;
        }
        secondary_.count = 0;
        secondary_.state = State::Searching;
        break;
    default:
        break;
    }
    return false;
}
