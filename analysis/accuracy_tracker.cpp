#include "accuracy_tracker.h"

void AccuracyTracker::Reset()
{
    statistics_.Reset();
    accepted_ = 0;
    all_ = 0;
    anomalies_ = 0;
    if (keepCapacity_ > 0)
        kept_.Reset(keepCapacity_);
    else
        kept_.Release();
}

bool AccuracyTracker::Take(const Solution &solution)
{
    const bool accepted = Accepts(solution, filters);
    if (accepted) {
        const double height = solution.HeightOrNone();
        figures_ = statistics_.Add(solution.latitude, solution.longitude, height, solution.speed);
        accepted_ = figures_.count;
        kept_.Store(solution.latitude, solution.longitude, height);
    }
    if (solution.anomaly)
        ++anomalies_;
    ++all_;
    return accepted;
}

bool AccuracyTracker::MeasurePercentiles(AccuracyPercentiles &scratch, const GeodeticPoint *reference,
                                         PercentileFigures &figures) const
{
    if (accepted_ == 0 || kept_.Capacity() == 0) {
        figures = {};
        return true;
    }
    const GeodeticPoint mean{figures_.meanLatitude, figures_.meanLongitude, figures_.meanHeight};
    return scratch.Measure(kept_, reference != nullptr ? *reference : mean, figures);
}
