#pragma once
// Reading a CSV track back as reference epochs: a header that names at least
// time, latitude, longitude and height (in any order, among other columns),
// then one line per point with the time as "YYYY-MM-DDThh:mm:ss.sssZ" (UTC),
// the angles in degrees and the height above the geoid in metres, empty
// where none is known.

#include "reference_track.h"

#include <string_view>

class TrackCsvReading {
public:
    // The header line; false when it lacks one of the four columns.
    bool ReadHeader(std::string_view line);
    // A point line; false when its time, latitude or longitude is missing or
    // unreadable (a blank line, say). An empty or unreadable height is none.
    bool ReadPoint(std::string_view line, ReferenceEpoch &epoch) const;

private:
    enum Column { Time, Latitude, Longitude, Height, Columns };
    int index_[Columns] = {-1, -1, -1, -1};
};

// "YYYY-MM-DDThh:mm:ss", with any decimals of the second (milliseconds are
// kept) and an optional "Z", as milliseconds since 1970; false when it is not that.
bool ReadIsoUtc(std::string_view text, int64_t &unixMs);
