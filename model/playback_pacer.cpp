#include "playback_pacer.h"

namespace {

// A solution's time on the recording's clock, where it has one.
std::optional<int64_t> RecordingMs(const SolutionTime &t)
{
    if (t.utcDateKnown && t.utcTimeKnown)
        return UtcMilliseconds(t);
    if (t.utcTimeKnown)
        return t.utcMsOfDay;
    return std::nullopt;
}

} // namespace

void PlaybackPacer::Start(int64_t nowMs, int baud)
{
    dueMs_ = nowMs;
    baud_ = baud > 0 ? baud : 4800;
    lastSolutionMs_.reset();
}

int64_t PlaybackPacer::Wait(size_t length, const SolutionTime *time, int64_t nowMs)
{
    const std::optional<int64_t> timeMs = time ? RecordingMs(*time) : std::nullopt;
    if (timeMs) {
        if (lastSolutionMs_) {
            const int64_t step = std::clamp<int64_t>(*timeMs - *lastSolutionMs_, 0, LongestStepMs);
            dueMs_ += step;
            if (step > 0)
                epochMs_ = step;
        }
        lastSolutionMs_ = timeMs;
        timesSeen_ = true;
    } else if (time && timesSeen_) {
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
    return std::max<int64_t>(0, dueMs_ - nowMs);
}
