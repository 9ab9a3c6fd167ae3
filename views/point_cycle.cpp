/*
 * Redraws a history in batches: Wake() rewinds the cursor and starts a zero-interval timer, whose
 * Step() plots until the cursor runs out. RequestEnd() stops the timer without calling finished_.
 */
#include "point_cycle.h"

TPointCycle::TPointCycle(std::function<const PointHistory &()> history, std::function<void(const HistoryPoint &)> plot,
                         std::function<void()> finished, QObject *parent)
    : QObject(parent), history_(std::move(history)), plot_(std::move(plot)), finished_(std::move(finished))
{
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &TPointCycle::Step);
}

void TPointCycle::Wake()
{
    drawn_ = &history_();
    cursor_.Restart(*drawn_);
    timer_.start();
}

void TPointCycle::RequestEnd() { timer_.stop(); }

void TPointCycle::Step()
{
    HistoryPoint p;
    for (int i = 0; i < PointsPerTurn; ++i) {
        if (!cursor_.Next(*drawn_, p)) {
            // Stopped first, so finished_ sees Running() false and can call Wake().
            timer_.stop();
            finished_();
            return;
        }
        plot_(p);
    }
}
