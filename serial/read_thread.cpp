/*
 * Runs a thread that sleeps in poll on the port and an eventfd, reads queued bytes under a mutex
 * and passes them to the sink with the mutex released. Start builds the shared state and launches
 * the loop; Stop sets a flag under that mutex and then signals the eventfd, so a sleeping reader
 * wakes, sees the flag and ends. The ReadThread and its thread each hold the state by shared_ptr,
 * so it lasts until both are done with it. The port descriptor is borrowed and not closed here,
 * while the eventfd is closed with the state.
 */
#include "read_thread.h"
#include "serial_port_line.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

struct ReaderState {
    ~ReaderState()
    {
        if (wakeFd >= 0)
            close(wakeFd);
    }

    int portFd = -1;
    int wakeFd = -1;
    std::shared_ptr<ReadThreadSink> sink;
    // Held by the reader only around non-blocking calls on portFd, never
    // during a hand-over; Stop() takes it to know the reader is out of them.
    std::mutex gate;
    // Guarded by gate and not reset once true. The next field is atomic instead, because
    // Finished() reads it without the lock.
    bool stopped = false;
    std::atomic<bool> finished{false};
    uint8_t buffer[ReadThread::BufferSize];
};

namespace {

struct ReadOutcome {
    int32_t count = 0;
    bool lineError = false;
    bool lost = false;
    bool stopped = false;
};

// One wake-up's worth of work on the descriptor, under the gate.
ReadOutcome ReadQueued(ReaderState &s, short events, bool &countsErrors, uint64_t &errorTotal)
{
    ReadOutcome out;
    std::lock_guard<std::mutex> lock(s.gate);
    if (s.stopped) {
        out.stopped = true;
        return out;
    }
    // POLLIN is tested before hang-up, so bytes still queued when the device goes away are
    // delivered before the loss is reported.
    if (events & POLLIN) {
        // One buffer at most per wake-up; if more is queued, the next poll returns at once.
        const ssize_t n = read(s.portFd, s.buffer, sizeof s.buffer);
        if (n > 0)
            out.count = int32_t(n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            out.lost = true; // end of file is a hang-up on a terminal
    } else if (events & (POLLHUP | POLLERR | POLLNVAL)) {
        out.lost = true;
    }
    // One failed query turns counting off for the rest of the thread. A total going from 5 to 7
    // gives a single OnLineError, not two.
    if (countsErrors && !out.lost) {
        uint64_t total = 0;
        countsErrors = ReadLineErrorTotal(s.portFd, &total) == PortResult::Ok;
        out.lineError = countsErrors && total != errorTotal;
        errorTotal = total;
    }
    return out;
}

void RunReader(const std::shared_ptr<ReaderState> &state)
{
    ReaderState &s = *state;
    bool countsErrors = false;
    uint64_t errorTotal = 0;
    bool stopped;
    {
        // The total read here is the baseline, so errors counted before this reader began are not
        // reported.
        std::lock_guard<std::mutex> lock(s.gate);
        stopped = s.stopped;
        if (!stopped)
            countsErrors = ReadLineErrorTotal(s.portFd, &errorTotal) == PortResult::Ok;
    }

    pollfd fds[2] = {{s.portFd, POLLIN, 0}, {s.wakeFd, POLLIN, 0}};
    while (!stopped) {
        ReadOutcome out;
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            // Cannot wait any more: end rather than spin.
            std::lock_guard<std::mutex> lock(s.gate);
            out.stopped = s.stopped;
            out.lost = !s.stopped;
        } else {
            out = ReadQueued(s, fds[0].revents, countsErrors, errorTotal);
        }
        if (out.stopped)
            break;
        // The gate is free by now, so a sink can call Stop() from inside its call without blocking
        // on a mutex its own thread holds.
        if (out.count > 0)
            s.sink->OnData(s.buffer, out.count);
        if (out.lineError)
            s.sink->OnLineError();
        if (out.lost) {
            s.sink->OnPortLost();
            break;
        }
    }
    s.finished.store(true, std::memory_order_release);
}

} // namespace

std::unique_ptr<ReadThread> ReadThread::Start(int fd, std::shared_ptr<ReadThreadSink> sink,
                                              PortResult *result)
{
    if (!sink || fd < 0) {
        *result = PortResult::InvalidArgument;
        return nullptr;
    }
    auto state = std::make_shared<ReaderState>();
    state->portFd = fd;
    state->sink = std::move(sink);
    state->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->wakeFd < 0) {
        *result = MapErrno(errno);
        return nullptr;
    }
    std::unique_ptr<ReadThread> reader(new ReadThread(state));
    // The thread waits for the gate, so it sees thread_ set (its own
    // destructor call may read it).
    std::lock_guard<std::mutex> lock(state->gate);
    try {
        reader->thread_ = std::thread(RunReader, state);
    } catch (const std::system_error &e) {
        *result = MapErrno(e.code().value());
        if (*result == PortResult::Ok)
            *result = PortResult::Failed;
        // lock was declared after reader, so it is released first on this return, and the Stop()
        // in reader's destructor can then take the gate.
        return nullptr;
    }
    *result = PortResult::Ok;
    return reader;
}

ReadThread::ReadThread(std::shared_ptr<ReaderState> state) : state_(std::move(state)) {}

ReadThread::~ReadThread()
{
    Stop();
    if (!thread_.joinable())
        return;
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void ReadThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(state_->gate);
        if (state_->stopped)
            return;
        state_->stopped = true;
    }
    const uint64_t one = 1;
    // The eventfd is non-blocking and gets a single 1, so this cannot stall. Nobody reads it back:
    // the flag is already set, so the wake-up ends the loop.
    [[maybe_unused]] ssize_t n = write(state_->wakeFd, &one, sizeof one);
}

bool ReadThread::Finished() const
{
    // Pairs with the release store in RunReader: a caller that sees true also sees what the thread
    // wrote before it.
    return state_->finished.load(std::memory_order_acquire);
}
