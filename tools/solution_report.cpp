/*
 * Passes each changed solution through the tracker's filters and hands the accepted ones to the
 * position store and the track.
 */
#include "solution_report.h"

#include "track_point.h"

SolutionReport::SolutionReport(const SolutionFilters &filters, bool keepPositions, TrackWriter *track)
    : keepPositions_(keepPositions), track_(track)
{
    tracker_.filters = filters;
}

void SolutionReport::Take(const ReceiverUpdate &update)
{
    if (!(update.changes & ReceiverState::SolutionChanged))
        return;
    const Solution &solution = update.solution;
    if (!tracker_.Take(solution))
        return;
    // A position that cannot be kept only sets the flag; the tracker and the track go on.
    if (keepPositions_ && !positions_.Add({solution.latitude, solution.longitude, solution.HeightOrNone()}))
        positionsLost_ = true;
    if (track_)
        track_->Add(TrackPointOf(solution));
}
