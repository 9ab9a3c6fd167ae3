#pragma once
// The command line of talvenor-convert.

#include "local_offset.h"
#include "receiver_protocol.h"
#include "reference_loading.h"
#include "solution_filters.h"
#include "track_writer.h"

#include <string>
#include <vector>

struct ConvertOptions {
    bool help = false;
    bool version = false;
    bool protocolGiven = false;
    Protocol protocol = Protocol::Nmea;

    // What is done with each file: the side NMEA file unless one of these.
    bool dump = false;
    bool stats = false;
    bool trackGiven = false;
    TrackFormat track = TrackFormat::Gpx;

    // For --stats and --to: the statistics window's filters, "OBS" on as the
    // window starts.
    SolutionFilters filters{0, 0, false, true, false};
    bool json = false;
    bool referenceGiven = false;
    GeodeticPoint reference; // radians, radians, metres

    // --compare: the errors against a reference recording or CSV track.
    bool compare = false;
    ReferenceSource compareWith;
    double maxGapS = 2;

    std::vector<std::string> files;
};

// Reads the arguments; returns the one-line message for the user when they
// are not a valid command, "" otherwise.
std::string ParseConvertOptions(int argc, const char *const *argv, ConvertOptions &options);
