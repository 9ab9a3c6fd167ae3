#pragma once
// The longest time the window thread is kept from its event loop: a timer
// of 1 ms notes the gap between two of its turns, by the clock and by the
// thread's own processor time. On a busy machine the clock's gap also holds
// the time the thread waited for a processor; the processor time's does not.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>

// The processor time of the calling thread, in nanoseconds.
inline qint64 ThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class Heartbeat {
public:
    Heartbeat()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            const qint64 cpu = ThreadCpuNs();
            longest_ = std::max(longest_, now - last_);
            longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
            last_ = now;
            lastCpu_ = cpu;
        });
        clock_.start();
        timer_.start();
    }
    // Forgets the gaps so far.
    void Reset()
    {
        last_ = clock_.nsecsElapsed();
        lastCpu_ = ThreadCpuNs();
        longest_ = longestCpu_ = 0;
    }
    // The longest gap since the last Reset, the one going on included.
    double LongestMs() const { return double(std::max(longest_, clock_.nsecsElapsed() - last_)) / 1e6; }
    // The same by the thread's processor time.
    double LongestCpuMs() const { return double(std::max(longestCpu_, ThreadCpuNs() - lastCpu_)) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    qint64 lastCpu_ = 0;
    qint64 longestCpu_ = 0;
};
