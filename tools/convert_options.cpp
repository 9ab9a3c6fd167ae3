/*
 * Turns the arguments into ConvertOptions in two passes. The loop reads each argument, checks its
 * value by itself and notes what was given; the checks after it then judge the combination, so the
 * order of options on the command line does not matter. The first problem found is returned as the
 * message, with the options read so far left in `o`.
 */
#include "convert_options.h"
#include "command_line.h"
#include "receiver_driver.h"

#include <cmath>
#include <numbers>

namespace {

// "LAT,LON,H": degrees, degrees, metres.
bool ReadReference(const std::string &text, GeodeticPoint &point)
{
    // For "55.7,37.6,180" the commas are at 4 and 9, so the parts are "55.7", "37.6" and "180".
    // With fewer than two commas `second` is npos; a third comma stays in the height, which
    // ReadNumber then refuses.
    const size_t first = text.find(',');
    const size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos)
        return false;
    double latitude = 0, longitude = 0, height = 0;
    if (!ReadNumber(text.substr(0, first), latitude) ||
        !ReadNumber(text.substr(first + 1, second - first - 1), longitude) ||
        !ReadNumber(text.substr(second + 1), height) || std::fabs(latitude) > 90 || std::fabs(longitude) > 180)
        return false;
    constexpr double radians = std::numbers::pi / 180;
    // Written only when all three parts are valid, so a refused text leaves the point as it was.
    point = {latitude * radians, longitude * radians, height};
    return true;
}

bool ReadTrackFormat(const std::string &name, TrackFormat &format)
{
    for (TrackFormat f : {TrackFormat::Gpx, TrackFormat::Kml, TrackFormat::Csv}) {
        if (name == TrackExtension(f)) {
            format = f;
            return true;
        }
    }
    return false;
}

// "binr", "binr2", "nmea" or "csv".
bool ReadReferenceKind(const std::string &name, ConvertOptions &o)
{
    // For "csv" the protocol is left untouched, as a track has none. For other names isTrack is
    // cleared, so the last --ref-protocol given decides.
    o.compareWith.isTrack = name == "csv";
    return o.compareWith.isTrack || ReadProtocol(name, o.compareWith.protocol);
}

} // namespace

std::string ParseConvertOptions(int argc, const char *const *argv, ConvertOptions &o)
{
    bool optionsEnded = false;
    std::string filterName; // of the last option that only --stats, --to and --compare use
    bool refProtocolGiven = false;
    bool gapGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // After "--" names that begin with a dash are files too. A lone "-" before it is not: it
        // falls through to the unknown options.
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            o.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            // Returns at once, so later arguments are not read and the checks after the loop, such
            // as the required --protocol, do not apply.
            o.help = true;
            return "";
        }
        if (arg == "--version") {
            o.version = true;
            return "";
        }
        if (arg == "--dump") {
            o.dump = true;
            continue;
        }
        if (arg == "--stats") {
            o.stats = true;
            continue;
        }
        if (arg == "--json") {
            o.json = true;
            continue;
        }
        if (arg == "--diff" || arg == "--3d") {
            (arg == "--diff" ? o.filters.differentialOnly : o.filters.threeDOnly) = true;
            filterName = arg;
            continue;
        }

        // Options with a value, as "--name VALUE" or "--name=VALUE".
        const std::string name = OptionName(arg);
        // Tested before a value is taken, so that a misspelt last option is called unknown instead
        // of lacking a value. "--stats=1" also ends here, since the flags above match only as
        // whole arguments. A new option with a value must be added both here and to the chain
        // below, whose final else takes whatever is left as a dilution limit.
        if (name != "--protocol" && name != "--to" && name != "--ref" && name != "--max-hdop" &&
            name != "--max-vdop" && name != "--compare" && name != "--ref-protocol" && name != "--max-gap")
            return "unknown option '" + arg + "' (try --help)";
        std::string value;
        // Moves `i` past a separate value, so "--ref -33.9,18.4,20" works although the value
        // begins with a dash.
        if (!TakeOptionValue(argc, argv, i, value))
            return "option " + name + " needs a value";

        if (name == "--protocol") {
            if (!ReadProtocol(value, o.protocol))
                return "unknown protocol '" + value + "': use binr, binr2 or nmea";
            o.protocolGiven = true;
        } else if (name == "--to") {
            if (!ReadTrackFormat(value, o.track))
                return "unknown track format '" + value + "': use gpx, kml or csv";
            o.trackGiven = true;
        } else if (name == "--compare") {
            o.compare = true;
            o.compareWith.path = value;
        } else if (name == "--ref-protocol") {
            if (!ReadReferenceKind(value, o))
                return "unknown reference protocol '" + value + "': use binr, binr2, nmea or csv";
            refProtocolGiven = true;
        } else if (name == "--max-gap") {
            if (!ReadNumber(value, o.maxGapS) || !(o.maxGapS >= 0 && o.maxGapS <= 1e6))
                return "--max-gap takes seconds, 0 or more, not '" + value + "'";
            gapGiven = true;
        } else if (name == "--ref") {
            if (!ReadReference(value, o.reference))
                return "--ref takes LAT,LON,H in degrees, degrees and metres, not '" + value + "'";
            o.referenceGiven = true;
        } else {
            // One branch serves both limits; `name` picks the field and is kept for the message if
            // no report uses it.
            double limit;
            if (!ReadNumber(value, limit) || limit < 0)
                return name + " takes a dilution of 0 or more (0: no limit), not '" + value + "'";
            (name == "--max-hdop" ? o.filters.maxHdop : o.filters.maxVdop) = float(limit);
            filterName = name;
        }
    }

    // From here on the first broken rule is the one reported, so the order of these checks decides
    // which message the user sees.
    if (!o.protocolGiven)
        return "--protocol binr|binr2|nmea is required (try --help)";
    if (o.dump && (o.stats || o.trackGiven || o.compare))
        return "--dump cannot go with --stats, --to or --compare";
    if (o.compare && o.stats)
        return "--compare cannot go with --stats";
    if (o.compare && o.trackGiven && o.track != TrackFormat::Csv)
        return "--compare writes its errors with --to csv only";
    // When both were given without --compare, the message names --ref-protocol.
    if ((refProtocolGiven || gapGiven) && !o.compare)
        return std::string(refProtocolGiven ? "--ref-protocol" : "--max-gap") + " goes with --compare";
    // The name is consulted only when --compare was given and --ref-protocol did not already
    // settle the kind.
    if (o.compare && !refProtocolGiven && !ReferenceKindOfName(o.compareWith))
        return "cannot tell the protocol of the reference '" + o.compareWith.path +
               "' from its name (.nme, .dat, .b2 or .csv): give --ref-protocol";
    // Names just the last filter: "--3d --max-hdop 4" alone complains about --max-hdop.
    if (!filterName.empty() && !o.stats && !o.trackGiven && !o.compare)
        return filterName + " goes with --stats or --to, or with --compare";
    if (o.json && !o.stats && !o.compare)
        return "--json goes with --stats or --compare";
    if (o.referenceGiven && !o.stats)
        return "--ref goes with --stats";
    if (o.files.empty())
        return "no FILE given (try --help)";
    // An NMEA recording is its own NMEA file: without a report, it is dumped.
    if (!DriverOf(o.protocol).sideFile && !o.stats && !o.trackGiven && !o.compare)
        o.dump = true;
    return "";
}
