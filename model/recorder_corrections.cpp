// Corrections on their way to the receiver's port.

#include "recorder.h"

namespace {
constexpr int CorrectionRetryMs = 20; // while the port's queue is full or commands are spaced out
}

bool Recorder::CorrectionsMayGo() const
{
    return mode_ == RecorderMode::Record && !stoppingRecording_ && link_.IsOpen() && !link_.Connecting();
}

void Recorder::SendCorrections(const uint8_t *bytes, size_t count)
{
    if (!CorrectionsMayGo())
        return;
    corrections_->Push(bytes, count);
    FlushCorrections();
}

void Recorder::FlushCorrections()
{
    if (!CorrectionsMayGo()) {
        // Waiting corrections are dropped, so that stale ones do not reach a later recording.
        corrections_->Clear();
        correctionTimer_.stop();
        return;
    }
    while (!sequencer_.Busy() && corrections_->Size() > 0) {
        const uint8_t *front = nullptr;
        const size_t n = std::min(corrections_->Front(&front), SerialPort::WriteCapacity);
        const size_t written = link_.WriteNow(front, n);
        // Only what the port took leaves the queue. A short write ends the loop, and the timer
        // tries the rest later.
        corrections_->Pop(written);
        if (written < n)
            break;
    }
    // A running timer is not started again, since that would put off its tick each time new
    // corrections arrive.
    if (corrections_->Size() == 0)
        correctionTimer_.stop();
    else if (!correctionTimer_.isActive())
        correctionTimer_.start(CorrectionRetryMs);
}
