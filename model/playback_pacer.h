#pragma once
// Normal play at the pace the recording was made: each solution is handed
// over as long after the first as the recording's own clock says, and one
// without a time after timed ones as long after the one before as the last
// interval between two timed ones. A stream in which no time has come yet
// goes at the selected baud rate, ten bits a byte. A jump in the
// recording's time (a gap, midnight, a new day, a clock that goes back)
// holds the playback for a second at most.
//
// The pacer reads the stream ahead with decoders of its own, so that a
// piece ends where a solution completes and is handed over at its time, not
// a solution early. Times are milliseconds: the wall clock's, and the
// recording's own.

#include "receiver_protocol.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class PlaybackPacer {
public:
    static constexpr int64_t LongestStepMs = 1000;
    static constexpr size_t PieceSize = 64;

    explicit PlaybackPacer(Protocol protocol = Protocol::Nmea);
    ~PlaybackPacer();
    PlaybackPacer(PlaybackPacer &&) noexcept;
    PlaybackPacer &operator=(PlaybackPacer &&) noexcept;

    // Starts, or goes on after a pause or fast play: what is due goes at
    // once, the recording's clock counts from here, and the reading ahead
    // starts afresh (it did not see what fast play handed over).
    void Start(int64_t nowMs, int baud);
    // The length of the next piece out of the `available` bytes at `ahead`
    // (at most PieceSize, ending after a byte that completes a solution),
    // and how long to wait before it is handed over. The bytes counted are
    // taken as handed over.
    size_t NextPiece(const uint8_t *ahead, size_t available, int64_t nowMs, int64_t &waitMs);

private:
    struct Completed {
        bool solution = false;
        std::optional<int64_t> timeMs;
    };
    struct Reader;
    std::unique_ptr<Reader> reader_;
    int64_t dueMs_ = 0; // when the next piece may go
    int baud_ = 4800;
    std::optional<int64_t> lastSolutionMs_;
    // The last interval between two timed solutions, 0 before one is known.
    int64_t epochMs_ = 0;
    bool timesSeen_ = false; // the stream has times: the baud rate no longer paces it
    int64_t baudRemainder_ = 0; // of the bytes paced by the baud rate, the part of a millisecond
};
