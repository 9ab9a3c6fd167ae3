#pragma once
// The pieces of each track format: the head before the first point, each
// point, and the tail. The writer checks the positions before they come here.
//
//   GPX 1.1: the name (the recording's) in the metadata, one track of that
//            name of one segment; per point latitude, longitude, elevation,
//            time, fix, satellites, HDOP and VDOP, as known.
//   KML 2.2: a placemark at the start, the line, a placemark at the end.
//   CSV:     a header row, then one row per point; unknown values empty.

#include "track_point.h"
#include "track_text.h"

#include <string_view>

void GpxHead(TrackText &out, std::string_view name);
void GpxPoint(TrackText &out, const TrackPoint &point);
void GpxTail(TrackText &out);

void KmlHead(TrackText &out, std::string_view name);
// The first point also writes the start placemark and opens the line.
void KmlPoint(TrackText &out, const TrackPoint &point, bool first);
// Closes the line and adds the end placemark at `last`; null when the track
// had no point.
void KmlTail(TrackText &out, const TrackPoint *last);

void CsvHead(TrackText &out);
void CsvPoint(TrackText &out, const TrackPoint &point);
