#pragma once
// The replot: draws the point history again, oldest first, a batch of
// points per turn of the event loop, so that the windows stay live while a
// long history is drawn; then tells that it has finished.

#include "point_history.h"

#include <QObject>
#include <QTimer>

#include <functional>

class TPointCycle : public QObject {
    Q_OBJECT
public:
    static constexpr int PointsPerTurn = 2048;

    // `history` gives the history to draw, read afresh at every replot.
    TPointCycle(std::function<const PointHistory &()> history, std::function<void(const HistoryPoint &)> plot,
                std::function<void()> finished, QObject *parent);

    // Starts a replot from the oldest point, also when one is under way.
    void Wake();
    // Ends a replot under way without finishing it.
    void RequestEnd();
    bool Running() const { return timer_.isActive(); }

private:
    void Step();

    std::function<const PointHistory &()> history_;
    const PointHistory *drawn_ = nullptr; // the history of the replot under way
    std::function<void(const HistoryPoint &)> plot_;
    std::function<void()> finished_;
    QTimer timer_;
    ReplotCursor cursor_;
};
