#include "playback_pacer.h"
#include "receiver_stream.h"

#include <algorithm>

// The stream as the recorder decodes it, one step ahead of it.
struct PlaybackPacer::Reader {
    explicit Reader(Protocol protocol) : stream(protocol, false) {}

    ReceiverStream stream;

    // Takes one byte: whether it completed a solution, and the solution's
    // time on the recording's clock where it has one.
    Completed Take(uint8_t b)
    {
        if (stream.PushByte(b).result == 0 || !(stream.Update().changes & ReceiverState::SolutionChanged))
            return {};
        const SolutionTime &t = stream.Update().solution.time;
        if (t.utcDateKnown && t.utcTimeKnown)
            return {true, UtcMilliseconds(t)};
        if (t.utcTimeKnown)
            return {true, t.utcMsOfDay};
        return {true, std::nullopt};
    }
};

PlaybackPacer::PlaybackPacer(Protocol protocol) : reader_(std::make_unique<Reader>(protocol)) {}

PlaybackPacer::~PlaybackPacer() = default;
PlaybackPacer::PlaybackPacer(PlaybackPacer &&) noexcept = default;
PlaybackPacer &PlaybackPacer::operator=(PlaybackPacer &&) noexcept = default;

void PlaybackPacer::Start(int64_t nowMs, int baud)
{
    reader_->stream.Reset();
    dueMs_ = nowMs;
    baud_ = baud > 0 ? baud : 4800;
    lastSolutionMs_.reset();
}

size_t PlaybackPacer::NextPiece(const uint8_t *ahead, size_t available, int64_t nowMs, int64_t &waitMs)
{
    const size_t limit = std::min(available, PieceSize);
    size_t length = 0;
    Completed done;
    while (length < limit && !done.solution)
        done = reader_->Take(ahead[length++]);
    if (done.timeMs) {
        if (lastSolutionMs_) {
            const int64_t step = std::clamp<int64_t>(*done.timeMs - *lastSolutionMs_, 0, LongestStepMs);
            dueMs_ += step;
            if (step > 0)
                epochMs_ = step;
        }
        lastSolutionMs_ = done.timeMs;
        timesSeen_ = true;
    } else if (done.solution && timesSeen_) {
        // A receiver that has lost its clock: its solutions go an epoch apart.
        dueMs_ += epochMs_;
    } else if (!timesSeen_) {
        baudRemainder_ += int64_t(length) * 10 * 1000;
        dueMs_ += baudRemainder_ / baud_;
        baudRemainder_ %= baud_;
    }
    // A stream that has fallen behind (a slow machine) goes on at once
    // rather than trying to catch up.
    dueMs_ = std::max(dueMs_, nowMs - LongestStepMs);
    waitMs = std::max<int64_t>(0, dueMs_ - nowMs);
    return length;
}
