#pragma once
// Normal play at the pace the recording was made: each solution is handed
// over as long after the first as the recording's own clock says, and one
// without a time after timed ones as long after the one before as the last
// interval between two timed ones. A stream in which no time has come yet
// goes at the selected baud rate, ten bits a byte. A jump in the
// recording's time (a gap, midnight, a new day, a clock that goes back)
// holds the playback for a second at most.
//
// The bytes are decoded once, by the stream that everyone takes the updates
// of: a piece ends at the frame that completes a solution, and the pacer
// holds that frame until it is due, the frames before it going at once.
// Times are milliseconds: the wall clock's, and the recording's own.

#include "receiver_stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

class PlaybackPacer {
public:
    static constexpr int64_t LongestStepMs = 1000;
    static constexpr size_t PieceSize = 64;

    // Starts, or goes on after a pause or fast play: what is due goes at
    // once, and the recording's clock counts from here.
    void Start(int64_t nowMs, int baud);

    // The next piece out of the `available` bytes at `ahead` (none at the
    // end of the stream): first the frame held from the last piece goes to
    // take(frame, update), as it is due; then the bytes go into `stream`,
    // each frame to `take`, up to at most PieceSize bytes or the frame that
    // completes a solution, which is held. `waitMs` is how long until the
    // next piece, when the held frame is due. Returns the bytes taken.
    //
    // While a frame is held nothing else may push into the stream: its
    // update is the stream's last one.
    template <typename Take>
    size_t NextPiece(ReceiverStream &stream, const uint8_t *ahead, size_t available, int64_t nowMs, int64_t &waitMs,
                     Take &&take)
    {
        Release(stream, take);
        const size_t limit = std::min(available, PieceSize);
        size_t length = 0;
        while (length < limit && !held_) {
            const InputFrame frame = stream.PushByte(ahead[length++]);
            if (frame.result == 0)
                continue;
            if (stream.Update().changes & ReceiverState::SolutionChanged)
                held_ = frame;
            else
                take(frame, stream.Update());
        }
        waitMs = Wait(length, held_ ? &stream.Update().solution.time : nullptr, nowMs);
        return length;
    }

    // The held frame, if any, goes to `take` at once (fast play, a stop).
    template <typename Take>
    void Release(const ReceiverStream &stream, Take &&take)
    {
        if (!held_)
            return;
        const InputFrame frame = *held_;
        held_.reset();
        take(frame, stream.Update());
    }

private:
    // After `length` bytes, the last of which completed a solution of
    // `time` (nullptr: no solution), how long until the next piece.
    int64_t Wait(size_t length, const SolutionTime *time, int64_t nowMs);

    std::optional<InputFrame> held_;
    int64_t dueMs_ = 0; // when the next piece may go
    int baud_ = 4800;
    std::optional<int64_t> lastSolutionMs_;
    // The last interval between two timed solutions, 0 before one is known.
    int64_t epochMs_ = 0;
    bool timesSeen_ = false; // the stream has times: the baud rate no longer paces it
    int64_t baudRemainder_ = 0; // of the bytes paced by the baud rate, the part of a millisecond
};
