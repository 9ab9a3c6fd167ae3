#pragma once
// Serves the event loop until done() holds, as the program's own loop does
// while a test waits for its timers, threads or the network. The guard only
// keeps a broken build from hanging.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

inline bool ServeEventsUntil(const std::function<bool()> &done, int guardMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > guardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
