// Soak of the serial reader: streams bytes through a pty into the port's
// reader thread, first as fast as the pty takes them, then paced like a
// receiver at 921600 baud, and prints what was sent and received and the
// CPU used.
//
//   serial_soak [seconds per phase, default 5]
//
// Goal: no byte lost or changed; under 10% of one core at 92 kB/s.

#include "serial_port.h"

#include <pty.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The stream repeats this many bytes; a prime length, so that a lost
// block of any round size shows as a mismatch.
constexpr size_t PatternLength = 65521;
uint8_t Pattern[PatternLength];

double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Checks every chunk against the pattern, as a dispatch would read it.
class CheckingSink : public ReadThreadSink {
public:
    void OnData(const uint8_t *bytes, int32_t count) override
    {
        size_t offset = size_t(received_ % PatternLength);
        for (int32_t done = 0; done < count;) {
            const size_t n = std::min(size_t(count - done), PatternLength - offset);
            if (std::memcmp(bytes + done, Pattern + offset, n) != 0)
                corrupt_ = true;
            done += int32_t(n);
            offset = 0;
        }
        ++chunks_;
        readerCpu_.store(ThreadCpuSeconds()); // the reader's whole life so far
        std::lock_guard<std::mutex> lock(m_);
        received_ += uint64_t(count);
        changed_.notify_all();
    }
    void OnLineError() override { ++lineErrors_; }
    void OnPortLost() override { lost_ = true; }

    bool WaitFor(uint64_t count)
    {
        std::unique_lock<std::mutex> lock(m_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return received_ >= count; });
    }
    uint64_t Received()
    {
        std::lock_guard<std::mutex> lock(m_);
        return received_;
    }

    std::atomic<bool> corrupt_{false}, lost_{false};
    std::atomic<uint64_t> chunks_{0}, lineErrors_{0};
    std::atomic<double> readerCpu_{0};

private:
    std::mutex m_;
    std::condition_variable changed_;
    uint64_t received_ = 0;
};

bool WriteAll(int fd, const uint8_t *bytes, size_t count)
{
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n <= 0)
            return false;
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

// Sends pattern bytes from position sent on, count of them.
bool Send(int master, uint64_t &sent, uint64_t count)
{
    while (count > 0) {
        const size_t offset = size_t(sent % PatternLength);
        const size_t n = size_t(std::min<uint64_t>({count, PatternLength - offset, 4096}));
        if (!WriteAll(master, Pattern + offset, n))
            return false;
        sent += n;
        count -= n;
    }
    return true;
}

// rate 0: as fast as the pty takes bytes.
bool RunPhase(const char *title, double seconds, uint32_t rate)
{
    int master = -1, slave = -1;
    char path[128] = {};
    if (openpty(&master, &slave, path, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return false;
    }
    close(slave);
    SerialPort port;
    auto sink = std::make_shared<CheckingSink>();
    if (port.OpenPortPath(path, 921600, Parity::None, sink) != PortResult::Ok) {
        std::fprintf(stderr, "cannot open %s\n", path);
        close(master);
        return false;
    }

    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(seconds));
    uint64_t sent = 0;
    bool writeOk = true;
    if (rate == 0) {
        while (writeOk && Clock::now() < end)
            writeOk = Send(master, sent, 4096);
    } else {
        // Every millisecond, whatever is due by then.
        Clock::time_point tick = start;
        while (writeOk && tick < end) {
            tick += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(tick);
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            const uint64_t due = uint64_t(elapsed * rate);
            if (due > sent)
                writeOk = Send(master, sent, due - sent);
        }
    }
    const bool complete = sink->WaitFor(sent);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double processCpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
    const uint64_t received = sink->Received();
    port.ClosePort();
    close(master);

    std::printf("%-14s %7.2f s  sent %11llu  received %11llu  chunks %9llu  %s%s\n", title, wall,
                (unsigned long long)sent, (unsigned long long)received,
                (unsigned long long)sink->chunks_.load(),
                complete && !sink->corrupt_ && writeOk ? "intact" : "LOST OR CHANGED",
                sink->lost_ ? ", port lost" : "");
    std::printf("%-14s %7.2f MB/s  process CPU %5.1f%% of a core  reader thread %5.1f%%\n", "",
                double(received) / wall / 1e6, 100.0 * processCpu / wall,
                100.0 * sink->readerCpu_.load() / wall);
    return complete && !sink->corrupt_ && writeOk && received == sent;
}

} // namespace

int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: serial_soak [seconds per phase]\n");
        return 2;
    }
    uint32_t x = 2463534242u;
    for (uint8_t &b : Pattern) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x);
    }
    const bool full = RunPhase("full speed", seconds, 0);
    const bool paced = RunPhase("921600 baud", seconds, 921600 / 10);
    return full && paced ? 0 : 1;
}
