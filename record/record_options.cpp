/*
 * Turns the command line into RecordOptions, returning the message for the user or an empty
 * string. The loop checks each value by itself and stores it; what depends on other options is
 * checked after the loop, since they may come in any order. Campaign settings gather in a local
 * plan that reaches the options only when --ttff was given. The NTRIP options go to their own
 * parser, whose closing step runs before the port and protocol are required. --help and --version
 * return at once and skip the checks that remain.
 */
#include "record_options.h"
#include "command_line.h"
#include "nmea_server.h"
#include "tcp_port.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

// "LAT,LON,H": degrees north and east, metres above the geoid.
bool ReadPoint(const std::string &text, double &lat, double &lon, double &height)
{
    // A missing first comma leaves second at npos as well, so one test covers both. In
    // "10.5,20.25,150" the commas are at 4 and 10, and the middle part is the 5 characters from 5.
    // On failure the outputs may be partly set.
    const size_t first = text.find(',');
    const size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos)
        return false;
    return ReadNumber(text.substr(0, first), lat) && ReadNumber(text.substr(first + 1, second - first - 1), lon) &&
           ReadNumber(text.substr(second + 1), height) && lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180 &&
           height > -1000 && height < 100000;
}

} // namespace

std::string ParseRecordOptions(int argc, const char *const *argv, RecordOptions &o)
{
    bool protocolGiven = false;
    FirstFixPlan plan;
    bool ttffGiven = false;
    std::string campaignOption; // the last option that only a campaign takes
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return "";
        }
        if (arg == "--version") {
            o.version = true;
            return "";
        }
        if (arg == "--raw-data") {
            o.rawData = true;
            continue;
        }
        if (arg == "--quiet") {
            o.quiet = true;
            continue;
        }
        if (IsNtripFlag(arg)) {
            // The result can be dropped: the branch for --ntrip-save has no error to give.
            ParseNtripOption(arg, "", o.ntrip);
            continue;
        }
        if (arg == "--json") {
            o.json = true;
            continue;
        }

        // Options with a value, as "--name VALUE" or "--name=VALUE".
        const std::string name = OptionName(arg);
        // A name added here needs its own branch below: the last one takes whatever is left as
        // --rotate-minutes.
        static const char *const withValue[] = {"--port",  "--protocol", "--baud",   "--dir",    "--name",
                                                "--rotate-size", "--rotate-minutes", "--ttff", "--cycles",
                                                "--timeout", "--settle", "--ref", "--within", "--serve-nmea"};
        if (std::find(std::begin(withValue), std::end(withValue), name) == std::end(withValue) &&
            !IsNtripValueOption(name))
            return "unknown option '" + arg + "' (try --help)";
        std::string value;
        if (!TakeOptionValue(argc, argv, i, value))
            return "option " + name + " needs a value";

        double number = 0;
        if (IsNtripValueOption(name)) {
            if (std::string error = ParseNtripOption(name, value, o.ntrip); !error.empty())
                return error;
        } else if (name == "--port") {
            TcpAddress address;
            if (value.empty())
                return "--port needs a port name, a device path or tcp://HOST:PORT";
            if (IsTcpAddress(value.c_str()) && !ParseTcpAddress(value.c_str(), address))
                return "--port takes a network address as tcp://HOST:PORT, not '" + value + "'";
            o.port = value;
        } else if (name == "--protocol") {
            if (!ReadProtocol(value, o.protocol))
                return "unknown protocol '" + value + "': use nmea, binr or binr2";
            protocolGiven = true;
        } else if (name == "--baud") {
            // The range is checked before the cast, which is undefined for a double that does not
            // fit; 9600.5 fails the floor test.
            if (!ReadNumber(value, number) || number < 50 || number > 4000000 || number != std::floor(number))
                return "--baud takes a whole rate from 50 to 4000000, not '" + value + "'";
            o.baud = uint32_t(number);
        } else if (name == "--dir") {
            if (value.empty())
                return "--dir needs a folder";
            o.dir = value;
        } else if (name == "--name") {
            if (value.empty() || value.find('/') != std::string::npos || value == "." || value == "..")
                return "--name takes a file name without a folder, not '" + value + "'";
            o.name = value;
        } else if (name == "--ttff") {
            // Each choice sets both flags, so that a repeated --ttff replaces the earlier one
            // instead of adding to it.
            if (value == "cold")
                plan.cold = true, plan.warm = false;
            else if (value == "warm")
                plan.cold = false, plan.warm = true;
            else if (value == "cold,warm" || value == "warm,cold")
                plan.cold = plan.warm = true;
            else
                return "--ttff takes cold, warm or cold,warm, not '" + value + "'";
            ttffGiven = true;
        } else if (name == "--cycles") {
            if (!ReadNumber(value, number) || number < 1 || number > 100000 || number != std::floor(number))
                return "--cycles takes a whole number from 1 to 100000, not '" + value + "'";
            plan.cycles = int32_t(number);
            campaignOption = name;
        } else if (name == "--timeout" || name == "--settle") {
            const bool timeout = name == "--timeout";
            // The least timeout is one millisecond, so that rounding cannot make it 0; a settle
            // time may be 0. 2.5 s becomes 2500 ms.
            if (!ReadNumber(value, number) || number < (timeout ? 0.001 : 0) || number > 86400)
                return name + " takes seconds" + (timeout ? " above 0" : "") + " (fractions allowed), not '" + value + "'";
            (timeout ? plan.timeoutMs : plan.settleMs) = std::llround(number * 1000);
            campaignOption = name;
        } else if (name == "--ref") {
            double lat = 0, lon = 0, height = 0;
            if (!ReadPoint(value, lat, lon, height))
                return "--ref takes LAT,LON,H in degrees and metres, not '" + value + "'";
            // Kept in radians because FirstFixRun::Counts sets the solution's latitude and
            // longitude beside it without converting; 90 degrees becomes pi/2.
            constexpr double radians = std::numbers::pi / 180;
            o.reference = GeodeticPoint{lat * radians, lon * radians, height};
            campaignOption = name;
        } else if (name == "--within") {
            // 0 is refused because withinM above 0 is how the check after the loop knows the
            // option was given.
            if (!ReadNumber(value, number) || number <= 0 || number > 1e7)
                return "--within takes metres above 0, not '" + value + "'";
            o.withinM = number;
            campaignOption = name;
        } else if (name == "--serve-nmea") {
            TcpAddress address;
            if (!ParseServeAddress(value.c_str(), address))
                return "--serve-nmea takes [ADDRESS:]PORT, not '" + value + "'";
            o.serveNmea = address;
        } else if (name == "--rotate-size") {
            if (!ReadNumber(value, number) || number * RotateSizeUnit < 1 || number > 1e6)
                return "--rotate-size takes megabytes above 0 (fractions allowed), not '" + value + "'";
            o.rotateBytes = std::llround(number * RotateSizeUnit);
        } else {
            // Less than one millisecond is refused: 0.5 minutes is 30000 ms, 0.00001 would be 0.6.
            if (!ReadNumber(value, number) || number * 60000 < 1 || number > 1e6)
                return "--rotate-minutes takes minutes above 0 (fractions allowed), not '" + value + "'";
            o.rotateMs = std::llround(number * 60000);
        }
    }
    // An option that shapes a campaign is refused without --ttff rather than ignored; the message
    // names the last one given, ahead of --json.
    if (ttffGiven)
        o.ttff = plan;
    else if (!campaignOption.empty() || o.json) {
        return (campaignOption.empty() ? std::string("--json") : campaignOption) + " goes with --ttff";
    }
    if (o.reference.has_value() != (o.withinM > 0))
        return "--ref and --within go together";
    if (std::string error = FinishNtripOptions(o.ntrip); !error.empty())
        return error;
    if (o.ntrip.list)
        return ""; // needs no receiver
    if (o.port.empty())
        return "--port DEVICE is required (try --help)";
    // The flag is needed because o.protocol holds a value whether or not the option was given.
    if (!protocolGiven)
        return "--protocol nmea|binr|binr2 is required (try --help)";
    return "";
}
