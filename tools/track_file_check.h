#pragma once
// Whether a file where a track would go may be written over: only when it is
// this tool's track of the same recording, whatever filters made it. It
// carries the head the writer gives that recording's track: the creator and
// the recording's name (GPX), the document's name (KML), or exactly the
// header row (CSV, whose head names nothing).

#include "track_writer.h"

#include <string_view>

// The file at `path` begins with the head of a `format` track named
// `recordingName`, or is a beginning of it (a run cut short, an empty file).
// False when it cannot be read or is no regular file, which is never opened.
bool HoldsTrackOf(const char *path, TrackFormat format, std::string_view recordingName);
