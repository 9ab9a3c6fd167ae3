#pragma once
// The file of a comparison's pairs beside its recording: one line per pair,
// "time,east,north,up,horizontal,along,cross", the time as CSV tracks give
// it, the errors in metres, empty where there is none.

#include "reference_comparison.h"
#include "track_text.h"

void ErrorsCsvHead(TrackText &out);
void ErrorsCsvLine(TrackText &out, const PairError &error);

// The file at `path` begins with the head, or is a beginning of it: an
// earlier output that may be written over. False when it cannot be read or
// is no regular file.
bool HoldsErrorsCsv(const char *path);
