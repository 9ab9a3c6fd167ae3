#pragma once
// The reference of talvenor-convert --compare read into a track: a recording
// decoded as the program decodes it, whose valid solutions with a UTC time
// count, or a CSV track.

#include "convert_options.h"
#include "reference_track.h"

#include <string>

// Loads and finishes the track; "" when done, else the message for the user.
std::string LoadReference(const ConvertOptions &options, ReferenceTrack &track);
