/*
 * Runs each solution through the filters and feeds the accepted ones both to the running
 * statistics and to the kept positions, from which the percentile figures are later measured.
 */
#include "accuracy_tracker.h"

#include <limits>

void AccuracyTracker::Reset()
{
    statistics_.Reset();
    accepted_ = 0;
    all_ = 0;
    anomalies_ = 0;
    // A capacity given to KeepPositions takes effect here; with 0, Store refuses every position.
    kept_.Reset(keepCapacity_);
}

bool AccuracyTracker::Take(const Solution &solution)
{
    const bool accepted = Accepts(solution, filters);
    if (accepted) {
        const double height = solution.HeightOrNone();
        figures_ = statistics_.Add(solution.latitude, solution.longitude, height, solution.speed);
        accepted_ = figures_.count;
        kept_.Store({solution.latitude, solution.longitude, height});
    }
    // Anomalies and the total are counted for rejected solutions too.
    if (solution.anomaly)
        ++anomalies_;
    ++all_;
    return accepted;
}

void AccuracyTracker::StartPercentiles(PercentileMeasurement &measurement, const GeodeticPoint *reference) const
{
    // The centre comes from the running figures, not from kept_, which may have dropped its oldest
    // positions.
    const GeodeticPoint mean{figures_.meanLatitude, figures_.meanLongitude, figures_.meanHeight};
    measurement.Start(kept_, reference != nullptr ? *reference : mean);
}

PercentileFigures AccuracyTracker::MeasurePercentiles(PercentileMeasurement &measurement,
                                                      const GeodeticPoint *reference) const
{
    StartPercentiles(measurement, reference);
    measurement.Step(std::numeric_limits<int64_t>::max());
    return measurement.Figures();
}
