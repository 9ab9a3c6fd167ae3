#include "solution_report.h"

#include "track_point.h"

SolutionReport::SolutionReport(const SolutionFilters &filters, bool keepPositions, TrackWriter *track)
    : keepPositions_(keepPositions), track_(track)
{
    tracker_.filters = filters;
}

// Only the messages the program's dispatch takes into its state: the binary
// position and satellite lists, every NMEA sentence that is not dropped.
void SolutionReport::Take(Protocol protocol, const Decoders &decoders, int result)
{
    uint32_t changes = ReceiverState::NoChange;
    switch (protocol) {
    case Protocol::Binr:
        if (result == BinrPvtVector::Id || result == BinrSatelliteList::Id)
            changes = state_.TakeBinr(decoders.binr, result);
        break;
    case Protocol::Binr2:
        if (result == Binr2Pvt::Id || result == Binr2SatelliteList::Id)
            changes = state_.TakeBinr2(decoders.binr2, result);
        break;
    case Protocol::Nmea:
        if (result > NmeaNothing)
            changes = state_.TakeNmea(decoders.nmea, result);
        break;
    }
    if (!(changes & ReceiverState::SolutionChanged))
        return;
    const Solution &solution = state_.Newest();
    if (!tracker_.Take(solution))
        return;
    if (keepPositions_ && !positions_.Add({solution.latitude, solution.longitude, solution.HeightOrNone()}))
        positionsLost_ = true;
    if (track_)
        track_->Add(TrackPointOf(solution));
}
