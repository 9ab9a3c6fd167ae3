#pragma once
// The longest time the window thread is kept from its event loop: a timer
// of 1 ms notes the gap between two of its turns.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

class Heartbeat {
public:
    Heartbeat()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    // Forgets the gaps so far.
    void Reset()
    {
        last_ = clock_.nsecsElapsed();
        longest_ = 0;
    }
    // The longest gap since the last Reset, the one going on included.
    double LongestMs() const { return double(std::max(longest_, clock_.nsecsElapsed() - last_)) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};
