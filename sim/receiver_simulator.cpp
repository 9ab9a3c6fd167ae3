/*
 * Runs the simulated receiver behind a pseudo-terminal or a TCP connection. Poll does one round:
 * it sends a due epoch, waits, then reads what the program wrote; Start repeats it on a thread
 * until Stop. Input passes through ReadProgram and HandleInput to the current speaker's reader,
 * and the speaker answers each whole command by acting on this object. A mutex guards the state
 * both threads share: Poll lets go of it only while waiting, and the helpers it calls expect it
 * held. Open must come before Start.
 */
#include "receiver_simulator.h"

#include "gnss_time.h"
#include "truth_rows.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace {
// While nobody has the slave side open the master reports a hang-up at every
// poll, so it is left out of the wait and looked at again after this long.
constexpr int HangUpRecheckMs = 20;
constexpr size_t ReadChunk = 4096;
} // namespace

ReceiverSimulator::ReceiverSimulator(const SimulatorOptions &options)
    : options_(options), protocol_(options.protocol), baud_(options.baud ? options.baud : 115200), scenario_(options),
      random_(options.seed * 2654435761u + 1)
{
    // Sets intervalUs_, which the epoch schedule and EpochRateHz need, and brings the rate within
    // its limits.
    SwitchEpochRate(options.epochRateHz);
}

ReceiverSimulator::~ReceiverSimulator() { Close(); }

int ReceiverSimulator::Open()
{
    std::lock_guard lock(mutex_);
    if (LineOpen())
        return -EBUSY;
    // Neither end blocks: Wake returns even when the pipe is full, and Poll can read until it is
    // empty.
    if (pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0)
        return -errno;
    int result = UsesTcp() ? tcp_.Open(uint16_t(options_.tcpPort)) : pty_.Open();
    // Does nothing once an earlier step has failed, so result keeps the first error. An empty path
    // means that no file is wanted.
    auto openFile = [&](const std::string &path, FILE *&file) {
        if (result != 0 || path.empty())
            return;
        file = std::fopen(path.c_str(), "wbe");
        if (!file)
            result = -errno;
    };
    openFile(options_.sentPath, sentFile_);
    openFile(options_.truthPath, truthFile_);
    if (truthFile_) {
        TrackText head;
        TruthHead(head);
        std::fwrite(head.view().data(), 1, head.view().size(), truthFile_);
    }
    if (result != 0) {
        tcp_.Close();
        pty_.Close();
        CloseFiles();
    }
    if (result != 0) {
        ::close(wake_[0]);
        ::close(wake_[1]);
        // -1 marks the pipe as closed, which both Wake and Close test for.
        wake_[0] = wake_[1] = -1;
        return result;
    }
    // Both times count from Open: silenceAtS 10 with silenceForS 5 is a silence from second 10 to
    // second 15.
    if (options_.silenceAtS > 0 && options_.silenceForS > 0) {
        silenceStart_ = Clock::now() + std::chrono::microseconds(std::llround(options_.silenceAtS * 1e6));
        silenceEnd_ = silenceStart_ + std::chrono::microseconds(std::llround(options_.silenceForS * 1e6));
    }
    // Without a given start the clock begins at the current time cut to a whole second: 1234567 ms
    // becomes 1234000.
    startUnixMs_ = options_.startUnixMs ? options_.startUnixMs : GnssTime::NowUnixMs() / 1000 * 1000;
    hungUp_ = true; // until the program opens the slave side
    nextEpoch_ = Clock::now() + std::chrono::microseconds(intervalUs_);
    return 0;
}

void ReceiverSimulator::CloseFiles()
{
    for (FILE **file : {&sentFile_, &truthFile_}) {
        if (*file)
            std::fclose(*file);
        *file = nullptr;
    }
}

void ReceiverSimulator::Close()
{
    // Must come before the lock: the thread needs the mutex to finish its round, so joining it
    // with the mutex held would never end.
    Stop();
    std::lock_guard lock(mutex_);
    pty_.Close();
    tcp_.Close();
    CloseFiles();
    for (int &fd : wake_) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    outputSize_ = 0;
}

int ReceiverSimulator::Start()
{
    if (Running())
        return -EALREADY;
    {
        std::lock_guard lock(mutex_);
        if (!LineOpen())
            return -EBADF;
    }
    // An earlier Stop leaves this true, and Run would then end at once.
    stopRequested_ = false;
    try {
        thread_ = std::thread(&ReceiverSimulator::Run, this);
    } catch (const std::system_error &e) {
        return -e.code().value();
    }
    return 0;
}

void ReceiverSimulator::Stop()
{
    // With no thread there is nothing to stop, so Close can call this whether or not Start was
    // used.
    if (!thread_.joinable())
        return;
    // Set before the wake-up; the other way round, the thread could wake, find the flag still
    // false and go back to waiting.
    stopRequested_ = true;
    Wake();
    thread_.join();
}

void ReceiverSimulator::Run()
{
    while (!stopRequested_)
        if (Poll(-1) < 0)
            break;
}

void ReceiverSimulator::Wake()
{
    // Takes the mutex itself, so a caller has to let go of it first, as SetEpochRate and SetBaud
    // do.
    std::lock_guard lock(mutex_);
    if (wake_[1] >= 0) {
        const uint8_t b = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &b, 1); // a full pipe wakes as well
    }
}

// Returns how many things were handled, 0 if none, or -errno. A negative timeoutMs sets no limit
// of its own; the wait still ends by the next epoch or after 60 seconds.
int ReceiverSimulator::Poll(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    if (!LineOpen())
        return -EBADF;
    int handled = 0;
    Clock::time_point now = Clock::now();
    // On TCP a silence also ends the connection, and no new one is accepted until it is over.
    if (UsesTcp() && !hungUp_ && SilentAt(now)) {
        HangUp();
        ++handled;
    }
    if (now >= nextEpoch_) {
        RunEpoch();
        ScheduleNextEpoch(now);
        ++handled;
    }

    // Rounded up, so 1.2 ms waits 2 ms. Rounding down would wake too early and then spin with a
    // wait of 0 until the epoch is due.
    const auto untilEpoch = std::chrono::ceil<std::chrono::milliseconds>(nextEpoch_ - now).count();
    int wait = int(std::clamp<int64_t>(untilEpoch, 0, 60000));
    if (timeoutMs >= 0)
        wait = std::min(wait, timeoutMs);
    if (hungUp_)
        wait = std::min(wait, HangUpRecheckMs);
    // With something already handled the poll only takes a look, so that the caller gets its count
    // without delay.
    if (handled > 0)
        wait = 0;

    // POLLOUT is asked for only while output is queued; an idle line is nearly always writable and
    // would end every wait at once.
    pollfd fds[2] = {{wake_[0], POLLIN, 0},
                     {UsesTcp() ? tcp_.Fd() : pty_.Fd(), short(POLLIN | (outputSize_ ? POLLOUT : 0)), 0}};
    const nfds_t count = hungUp_ ? 1 : 2;
    // Other threads can use the receiver during the wait. errno is saved before the mutex is taken
    // again, as locking may change it.
    lock.unlock();
    const int ready = ::poll(fds, count, wait);
    const int pollError = errno;
    lock.lock();
    if (ready < 0 && pollError != EINTR)
        return -pollError;
    // Close may have run during the wait, and the descriptors in fds are then no longer ours.
    if (!LineOpen())
        return handled;

    // Emptied completely, since a byte left in the pipe would end the next wait immediately.
    if (fds[0].revents & POLLIN) {
        uint8_t drain[64];
        while (::read(wake_[0], drain, sizeof drain) > 0) {
        }
    }
    if (hungUp_ && UsesTcp()) {
        if (!SilentAt(Clock::now()) && tcp_.Accept()) {
            hungUp_ = false;
            ++handled;
        }
    } else if (hungUp_) {
        // A look without waiting: no POLLHUP means that some program now has the slave side open.
        pollfd probe = {pty_.Fd(), POLLIN, 0};
        if (::poll(&probe, 1, 0) >= 0) {
            if (!(probe.revents & POLLHUP)) {
                hungUp_ = false;
                ++handled;
            } else if (probe.revents & POLLIN) {
                // A program that opened its side, wrote and closed it again
                // between two looks: what it wrote is still to be heard.
                ReadProgram();
                ++handled;
            }
        }
    } else {
        // Input is read before the hang-up is acted on, so the last commands of a program that is
        // leaving still count.
        if (fds[1].revents & POLLIN) {
            ReadProgram();
            ++handled;
        }
        if (fds[1].revents & POLLHUP) {
            HangUp();
            ++handled;
        } else if (outputSize_ > 0 && (fds[1].revents & POLLOUT)) {
            Flush();
        }
    }

    // The wait may have lasted until the next epoch, so the time is taken anew and the epoch goes
    // out in this same round.
    now = Clock::now();
    if (now >= nextEpoch_) {
        RunEpoch();
        ScheduleNextEpoch(now);
        ++handled;
    }
    return handled;
}

// Forgets queued output and a half-read command, which the next program to connect must not get or
// complete. Protocol, rate and command log stay.
void ReceiverSimulator::HangUp()
{
    hungUp_ = true;
    tcp_.Drop();
    outputSize_ = 0;
    outputHead_ = 0;
    Speaker().Reader().Reset();
}

void ReceiverSimulator::ReadProgram()
{
    uint8_t buffer[ReadChunk];
    // At most 16 * 4096 = 65536 bytes a call, so a program that never stops writing cannot hold up
    // the epochs.
    for (int round = 0; round < 16; ++round) {
        const long n = LineRead(buffer, sizeof buffer);
        if (n > 0) {
            HandleInput(buffer, size_t(n));
            continue;
        }
        if (n == -EIO)
            HangUp(); // the program closed its side
        break;
    }
}

void ReceiverSimulator::HandleInput(const uint8_t *bytes, size_t count)
{
    // The inner min keeps the subtraction from going below 0. Once the record is full, further
    // bytes are still interpreted but no longer kept.
    const size_t kept = std::min(count, ReceivedCapacity - std::min(ReceivedCapacity, received_.size()));
    received_.insert(received_.end(), bytes, bytes + kept);

    const uint32_t programRate = LineSpeeds().output;
    // elapsedUs_ is already the time of the next epoch, so the time left until it is taken off:
    // 3000000 us with 400000 us to go gives 2.6 s.
    const auto untilEpoch = std::chrono::duration_cast<std::chrono::microseconds>(nextEpoch_ - Clock::now());
    scenario_.SetNow(double(elapsedUs_ - untilEpoch.count()) / 1e6);
    for (size_t i = 0; i < count; ++i) {
        // The speaker, and the rate, may change with each command.
        CommandReader &reader = Speaker().Reader();
        // programRate was read before the loop. After a command that changes the rate, the
        // remaining bytes of this chunk were sent at the old one and are dropped.
        if (programRate != baud_) {
            // Characters at another rate arrive as noise that no frame survives.
            reader.Reset();
            return;
        }
        // Every byte goes to both the correction reader and the command reader, as the two share
        // one line.
        if (corrections_.PushByte(bytes[i]))
            scenario_.CorrectionsReceived();
        if (reader.PushByte(bytes[i])) {
            // A copy: the command may reset the reader.
            const ReceivedCommand command = reader.Command();
            LogCommand(command);
            Speaker().Answer(command, *this);
        }
    }
}

void ReceiverSimulator::LogCommand(const ReceivedCommand &command)
{
    // A ring: when it is full this slot is the oldest entry, which is overwritten, and the head
    // moves on to the next oldest.
    commands_[(commandHead_ + commandCount_) % CommandLogCapacity] = command;
    if (commandCount_ < CommandLogCapacity)
        ++commandCount_;
    else
        commandHead_ = (commandHead_ + 1) % CommandLogCapacity;
}

void ReceiverSimulator::SwitchProtocol(SimProtocol protocol)
{
    if (protocol == protocol_)
        return;
    // Set first, because Speaker() goes by it: the speaker that is reset is the new one.
    protocol_ = protocol;
    Speaker().Reset();
}

void ReceiverSimulator::SwitchBaud(uint32_t baud) { baud_ = baud; }

PtyMaster::Speeds ReceiverSimulator::LineSpeeds() const
{
    // TCP has no line rate, so the receiver's own is reported both ways and the comparison in Send
    // finds no mismatch.
    return UsesTcp() ? PtyMaster::Speeds{baud_, baud_} : pty_.SlaveSpeeds();
}

long ReceiverSimulator::LineRead(uint8_t *buffer, size_t capacity)
{
    return UsesTcp() ? tcp_.Read(buffer, capacity) : pty_.Read(buffer, capacity);
}

long ReceiverSimulator::LineWrite(const uint8_t *bytes, size_t count)
{
    return UsesTcp() ? tcp_.Write(bytes, count) : pty_.Write(bytes, count);
}

SimProtocol ReceiverSimulator::Protocol() const
{
    std::lock_guard lock(mutex_);
    return protocol_;
}

uint32_t ReceiverSimulator::Baud() const
{
    std::lock_guard lock(mutex_);
    return baud_;
}

double ReceiverSimulator::EpochRateHz() const
{
    std::lock_guard lock(mutex_);
    // The rate in effect after limiting and rounding: an interval of 200000 us is 5 Hz.
    return 1e6 / double(intervalUs_);
}

uint64_t ReceiverSimulator::EpochCount() const
{
    std::lock_guard lock(mutex_);
    return epochCount_;
}

uint32_t ReceiverSimulator::ProgramBaud() const
{
    std::lock_guard lock(mutex_);
    return LineSpeeds().output;
}

bool ReceiverSimulator::ProgramConnected() const
{
    std::lock_guard lock(mutex_);
    return LineOpen() && !hungUp_;
}

void ReceiverSimulator::SetFault(SimFault fault, uint32_t every)
{
    std::lock_guard lock(mutex_);
    fault_ = fault;
    // Send divides by this, so 0 becomes 1, every message. With the count restarted, a value of 3
    // damages the third message from now, then the sixth.
    faultEvery_ = every ? every : 1;
    messageCount_ = 0;
}

SimFault ReceiverSimulator::Fault() const
{
    std::lock_guard lock(mutex_);
    return fault_;
}

void ReceiverSimulator::SetEpochRate(double hz)
{
    {
        std::lock_guard lock(mutex_);
        SwitchEpochRate(hz);
    }
    // A thread already waiting in Poll still counts towards the old epoch time; waking it makes it
    // work out a new wait.
    Wake();
}

void ReceiverSimulator::SetBaud(uint32_t baud)
{
    {
        std::lock_guard lock(mutex_);
        SwitchBaud(baud);
    }
    Wake();
}

std::vector<uint8_t> ReceiverSimulator::ReceivedBytes() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<uint8_t> ReceiverSimulator::TakeReceivedBytes()
{
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> taken;
    // The swap leaves received_ empty, which also makes room for recording again.
    taken.swap(received_);
    return taken;
}

void ReceiverSimulator::ClearReceivedBytes()
{
    std::lock_guard lock(mutex_);
    received_.clear();
}

void ReceiverSimulator::KeepSentBytes(bool keep)
{
    std::lock_guard lock(mutex_);
    keepSent_ = keep;
    if (!keep)
        sent_.clear();
}

std::vector<uint8_t> ReceiverSimulator::TakeSentBytes()
{
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> taken;
    taken.swap(sent_);
    return taken;
}

std::vector<ReceivedCommand> ReceiverSimulator::Commands() const
{
    std::lock_guard lock(mutex_);
    return CommandsLocked();
}

std::vector<ReceivedCommand> ReceiverSimulator::CommandsLocked() const
{
    // Expects the mutex held. Starts at the head, so the oldest command comes first even after the
    // ring has wrapped.
    std::vector<ReceivedCommand> list;
    list.reserve(commandCount_);
    for (size_t i = 0; i < commandCount_; ++i)
        list.push_back(commands_[(commandHead_ + i) % CommandLogCapacity]);
    return list;
}

std::vector<ReceivedCommand> ReceiverSimulator::TakeCommands()
{
    std::lock_guard lock(mutex_);
    std::vector<ReceivedCommand> list = CommandsLocked();
    // Resetting the two indices is enough; old entries stay in the array, out of reach, until they
    // are overwritten.
    commandHead_ = commandCount_ = 0;
    return list;
}

std::vector<SimRestart> ReceiverSimulator::TakeRestarts()
{
    std::lock_guard lock(mutex_);
    return scenario_.TakeRestarts();
}

SimEpoch ReceiverSimulator::LastEpoch() const
{
    std::lock_guard lock(mutex_);
    return epoch_;
}
