/*
 * Keeps percentile figures current through two paths that share one measurement object. Changed()
 * only sets a flag; Update() then measures a small set in place, or has StartWhenDue() begin a run
 * that Step() advances by timer. On completion Step() stores the figures, sets the earliest next
 * start and goes on by itself if changes came meanwhile.
 */
#include "percentile_cycle.h"

TPercentileCycle::TPercentileCycle(const AccuracyTracker &tracker, std::function<const GeodeticPoint *()> centre,
                                   QObject *parent)
    : QObject(parent), tracker_(tracker), centre_(std::move(centre)),
      measurement_(std::make_unique<PercentileMeasurement>())
{
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, &TPercentileCycle::Step);
    pause_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, &TPercentileCycle::StartWhenDue);
    clock_.start();
}

void TPercentileCycle::Changed() { changed_ = true; }

void TPercentileCycle::CentreChanged()
{
    changed_ = true;
    centreChanged_ = true;
    // During a run the flag just waits; Step() then restarts without a pause.
    if (pause_.isActive()) {
        pause_.stop();
        StartWhenDue();
    }
}

void TPercentileCycle::Update()
{
    if (!changed_)
        return;
    if (tracker_.Kept().Count() <= AtOnceLimit) {
        slices_.stop();
        pause_.stop();
        changed_ = centreChanged_ = false;
        figures_ = tracker_.MeasurePercentiles(*measurement_, centre_());
        return;
    }
    if (!measurement_->Running() && !pause_.isActive())
        StartWhenDue();
}

void TPercentileCycle::StartWhenDue()
{
    const qint64 waitNs = nextStartNs_ - clock_.nsecsElapsed();
    if (waitNs > 0 && !centreChanged_) {
        // Rounded up so the timer does not fire early: 2.5 ms becomes 3.
        pause_.start(int(waitNs / 1000000) + 1);
        return;
    }
    // Cleared before starting, so changes during the run count as new.
    changed_ = false;
    centreChanged_ = false;
    busyNs_ = 0;
    tracker_.StartPercentiles(*measurement_, centre_());
    slices_.start();
}

void TPercentileCycle::Step()
{
    const qint64 start = clock_.nsecsElapsed();
    const bool done = measurement_->Step(PositionsPerTurn);
    const qint64 now = clock_.nsecsElapsed();
    busyNs_ += now - start;
    if (!done)
        return;
    slices_.stop();
    figures_ = measurement_->Figures();
    // 10 ms of work gives a 390 ms pause.
    nextStartNs_ = now + PauseFactor * busyNs_;
    emit Measured();
    if (changed_)
        StartWhenDue();
}
