#pragma once
// The replot thread: draws the point history again, oldest first, one
// synchronous call into the user-interface thread per point, then waits to
// be woken for the next replot.

#include "point_history.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

class TVisualForm;

class TPointCycle : public QThread {
    Q_OBJECT
public:
    TPointCycle(TVisualForm *visual, const PointHistory &history);

    // Starts a replot from the oldest point, also when one is under way.
    void Wake();
    // Ends the thread at its next step; the calls still queued then do
    // nothing.
    void RequestEnd();
    bool EndRequested() const { return endRequested_; }

protected:
    void run() override;

private:
    // Blocks until woken; false once an end was requested.
    bool WaitForWake();

    TVisualForm *visual_;
    const PointHistory &history_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool woken_ = true; // created for a replot
    std::atomic<bool> restart_{false};
    std::atomic<bool> endRequested_{false};
    ReplotCursor cursor_; // touched inside the synchronous calls only
};
