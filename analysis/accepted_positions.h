#pragma once
// The positions of every accepted solution of a stream, kept in order for
// figures that need them all at the end (percentiles about the final mean).

#include "growing_array.h"
#include "local_offset.h"

using AcceptedPositions = GrowingArray<GeodeticPoint>;
