// The receiver's output: each epoch's messages from the speaker of its
// protocol, faults, the noise of a wrong line rate, and the queue towards the
// program.

#include "receiver_simulator.h"

#include "line_faults.h"
#include "truth_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void ReceiverSimulator::ScheduleNextEpoch(Clock::time_point now)
{
    // A receiver that fell behind skips epochs rather than sending them in a burst.
    nextEpoch_ += std::chrono::microseconds(intervalUs_);
    if (nextEpoch_ <= now)
        nextEpoch_ = now + std::chrono::microseconds(intervalUs_);
}

void ReceiverSimulator::SwitchEpochRate(double hz)
{
    if (!(hz > 0))
        hz = 1.0;
    hz = std::clamp(hz, MinEpochRateHz, MaxEpochRateHz);
    intervalUs_ = std::llround(1e6 / hz);
    nextEpoch_ = Clock::now() + std::chrono::microseconds(intervalUs_);
}

void ReceiverSimulator::RunEpoch()
{
    scenario_.Compute(double(elapsedUs_) / 1e6, startUnixMs_ + elapsedUs_ / 1000, epoch_);
    elapsedUs_ += intervalUs_;
    ++epochCount_;
    if (truthFile_) {
        TrackText row;
        TruthRow(row, epoch_);
        // Whole rows, even when the simulator is killed.
        std::fwrite(row.view().data(), 1, row.view().size(), truthFile_);
        std::fflush(truthFile_);
    }

    Speaker().SendEpoch(epoch_, *this);
}

void ReceiverSimulator::Send(ByteStream &message)
{
    if (fault_ != SimFault::None && ++messageCount_ % faultEvery_ == 0)
        DamageMessage(protocol_, fault_, message, random_);
    if (message.empty() || hungUp_ || SilentAt(Clock::now()))
        return;
    const uint32_t programRate = LineSpeeds().input;
    if (programRate == baud_) {
        Enqueue(message);
    } else {
        ByteStream noise;
        AppendLineNoise(noise, message.size(), baud_, programRate, random_);
        Enqueue(noise);
    }
    Flush();
}

// A message that does not fit is lost whole, as when the program stops reading.
void ReceiverSimulator::Enqueue(const ByteStream &bytes)
{
    if (bytes.size() > OutputCapacity - outputSize_)
        return;
    for (uint8_t b : bytes)
        output_[(outputHead_ + outputSize_++) % OutputCapacity] = b;
}

void ReceiverSimulator::Flush()
{
    while (outputSize_ > 0) {
        const size_t contiguous = std::min(outputSize_, OutputCapacity - outputHead_);
        const long n = LineWrite(output_.data() + outputHead_, contiguous);
        if (n <= 0) {
            if (n == -EIO)
                HangUp();
            return;
        }
        if (sentFile_)
            std::fwrite(output_.data() + outputHead_, 1, size_t(n), sentFile_);
        if (keepSent_) {
            const uint8_t *written = output_.data() + outputHead_;
            const size_t room = SentCapacity - std::min(SentCapacity, sent_.size());
            sent_.insert(sent_.end(), written, written + std::min(size_t(n), room));
        }
        outputHead_ = (outputHead_ + size_t(n)) % OutputCapacity;
        outputSize_ -= size_t(n);
    }
    outputHead_ = 0;
}
