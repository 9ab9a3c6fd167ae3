// The receiver's output: the messages of each epoch, faults, the noise of a
// wrong line rate, and the queue towards the program.

#include "receiver_simulator.h"

#include "binr2_messages.h"
#include "binr_messages.h"
#include "line_faults.h"
#include "nmea_messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr uint8_t BinrEpochOrder[] = {SimBinr::DopAndCounts, SimBinr::SolutionStatus, SimBinr::PvtVector,
                                      SimBinr::SatelliteList};
constexpr uint8_t Binr2EpochOrder[] = {SimBinr2::TimeInfo,      SimBinr2::UsedSatellites, SimBinr2::Pvt,
                                       SimBinr2::SatelliteList, SimBinr2::VersionInfo,    SimBinr2::RawData};
} // namespace

void ReceiverSimulator::ScheduleNextEpoch(Clock::time_point now)
{
    // A receiver that fell behind skips epochs rather than sending them in a burst.
    nextEpoch_ += std::chrono::microseconds(intervalUs_);
    if (nextEpoch_ <= now)
        nextEpoch_ = now + std::chrono::microseconds(intervalUs_);
}

void ReceiverSimulator::SetEpochRateLocked(double hz)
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

    ByteStream message;
    switch (protocol_) {
    case SimProtocol::Nmea: {
        NmeaText text;
        AppendNmeaEpoch(text, epoch_, options_);
        const char *p = text.data();
        const char *end = p + text.size();
        while (p < end) {
            const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            const char *next = lineEnd ? lineEnd + 1 : end;
            message.assign(p, next);
            Send(message);
            p = next;
        }
        break;
    }
    case SimProtocol::Binr:
        for (uint8_t id : BinrEpochOrder) {
            if (periodic_[id] || once_[id]) {
                message.clear();
                AppendBinrEpochMessage(message, id, epoch_);
                Send(message);
            }
        }
        if (binrRawData_) {
            message.clear();
            AppendBinrEpochMessage(message, SimBinr::RawData, epoch_);
            Send(message);
        }
        break;
    case SimProtocol::Binr2:
        for (uint8_t id : Binr2EpochOrder) {
            if (periodic_[id] || once_[id]) {
                message.clear();
                AppendBinr2EpochMessage(message, id, epoch_, options_);
                Send(message);
            }
        }
        break;
    }
    once_.reset();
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
