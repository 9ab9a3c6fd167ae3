#include "point_cycle.h"

TPointCycle::TPointCycle(const PointHistory &history, std::function<void(const HistoryPoint &)> plot,
                         std::function<void()> finished, QObject *parent)
    : QObject(parent), history_(history), plot_(std::move(plot)), finished_(std::move(finished))
{
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &TPointCycle::Step);
}

void TPointCycle::Wake()
{
    cursor_.Restart(history_);
    timer_.start();
}

void TPointCycle::RequestEnd() { timer_.stop(); }

void TPointCycle::Step()
{
    HistoryPoint p;
    for (int i = 0; i < PointsPerTurn; ++i) {
        if (!cursor_.Next(history_, p)) {
            timer_.stop();
            finished_();
            return;
        }
        plot_(p);
    }
}
