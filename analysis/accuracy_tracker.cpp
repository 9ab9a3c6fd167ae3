#include "accuracy_tracker.h"

void AccuracyTracker::Reset()
{
    statistics_.Reset();
    accepted_ = 0;
    all_ = 0;
    anomalies_ = 0;
}

bool AccuracyTracker::Take(const Solution &solution)
{
    const bool accepted = Accepts(solution, filters);
    if (accepted) {
        figures_ = statistics_.Add(solution.latitude, solution.longitude, solution.height, solution.speed);
        accepted_ = figures_.count;
    }
    if (solution.anomaly)
        ++anomalies_;
    ++all_;
    return accepted;
}
