#pragma once
// The simulated receiver's true position at each epoch, before the error of
// its solution, as the first columns of a CSV track: the same time form,
// degrees and height above the geoid, so that a comparison reads it as it
// reads any track.

#include "sim_epoch.h"
#include "track_text.h"

void TruthHead(TrackText &out);
void TruthRow(TrackText &out, const SimEpoch &epoch);
