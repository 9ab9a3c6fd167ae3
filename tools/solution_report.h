#pragma once
// The solutions of one recording, each built from the decoded messages by
// the receiver state and judged by the statistics window's filters as
// playing the recording in the program does: the accepted ones go into the
// figures, their positions are kept for the percentiles, and they go on to
// a track file when one is written.

#include "accepted_positions.h"
#include "accuracy_tracker.h"
#include "receiver_stream.h"
#include "track_writer.h"

class SolutionReport {
public:
    // Keeps the accepted positions when `keepPositions`; writes them to
    // `track` unless it is null (it is not owned).
    SolutionReport(const SolutionFilters &filters, bool keepPositions, TrackWriter *track);

    // What a frame of the recording changed.
    void Take(const ReceiverUpdate &update);

    const AccuracyTracker &Tracker() const { return tracker_; }
    const AcceptedPositions &Positions() const { return positions_; }
    // True once a position could not be kept for want of memory.
    bool PositionsLost() const { return positionsLost_; }

private:
    AccuracyTracker tracker_;
    AcceptedPositions positions_;
    bool keepPositions_;
    TrackWriter *track_;
    bool positionsLost_ = false;
};
