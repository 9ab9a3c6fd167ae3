#pragma once
// Keeps the percentile figures of the statistics' kept positions up to date
// without holding the window thread. While the positions are few, they are
// measured at once whenever the figures are asked for (once per frame at
// most); a longer measurement goes a slice of the positions per turn of the
// event loop, and while positions keep coming (fast play) the next one
// starts only after a pause of PauseFactor times the thread's time that the
// last one took: the figures take at most a fortieth of that thread.

#include "accuracy_tracker.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class TPercentileCycle : public QObject {
    Q_OBJECT
public:
    static constexpr int32_t AtOnceLimit = 16384;
    static constexpr int64_t PositionsPerTurn = 65536;
    static constexpr int PauseFactor = 39;

    // `centre` gives the point the figures are taken about: the reference
    // point, or null for the mean.
    TPercentileCycle(const AccuracyTracker &tracker, std::function<const GeodeticPoint *()> centre,
                     QObject *parent);

    // The kept positions have changed.
    void Changed();
    // The centre has changed (REF, the reference point): a measurement
    // starts without the pause.
    void CentreChanged();
    // Brings the figures up to date now while the positions are few, else
    // starts a measurement when one is due and none is under way.
    void Update();
    // The figures of the last measurement done.
    const PercentileFigures &Figures() const { return figures_; }

signals:
    // New figures.
    void Measured();

private:
    void StartWhenDue();
    void Step();

    const AccuracyTracker &tracker_;
    std::function<const GeodeticPoint *()> centre_;
    std::unique_ptr<PercentileMeasurement> measurement_;
    PercentileFigures figures_;
    bool changed_ = false;
    bool centreChanged_ = false; // since the last measurement started
    QTimer slices_; // a slice per turn of the event loop
    QTimer pause_;  // until the next measurement may start
    QElapsedTimer clock_;
    qint64 busyNs_ = 0;      // the thread's time in the measurement under way
    qint64 nextStartNs_ = 0; // by clock_
};
