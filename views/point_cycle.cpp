#include "point_cycle.h"

#include "sync_call.h"
#include "visual_form.h"

TPointCycle::TPointCycle(TVisualForm *visual, const PointHistory &history) : visual_(visual), history_(history) {}

void TPointCycle::Wake()
{
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    restart_ = true;
    changed_.notify_all();
}

void TPointCycle::RequestEnd()
{
    {
        std::lock_guard lock(mutex_);
        endRequested_ = true;
    }
    changed_.notify_all();
}

bool TPointCycle::WaitForWake()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return woken_ || endRequested_; });
    woken_ = false;
    return !endRequested_;
}

void TPointCycle::run()
{
    while (WaitForWake()) {
        bool drawing = true;
        restart_ = true;
        while (drawing && !endRequested_) {
            CallOnUiThread(visual_, [this, &drawing] {
                if (endRequested_)
                    return;
                if (restart_.exchange(false)) {
                    // A wake while drawing restarts this pass instead of asking for another.
                    std::lock_guard lock(mutex_);
                    woken_ = false;
                    cursor_.Restart(history_);
                }
                const HistoryPoint *p = cursor_.Next(history_);
                drawing = p != nullptr;
                if (drawing)
                    visual_->PlotHistoryPoint(p->latitude, p->longitude);
            });
        }
        CallOnUiThread(visual_, [this] {
            if (!endRequested_ && !restart_)
                visual_->FinishReplot();
        });
    }
}
