#include "record_options.h"
#include "command_line.h"
#include "tcp_port.h"

#include <cmath>

std::string ParseRecordOptions(int argc, const char *const *argv, RecordOptions &o)
{
    bool protocolGiven = false;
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

        // Options with a value, as "--name VALUE" or "--name=VALUE".
        const std::string name = OptionName(arg);
        if (name != "--port" && name != "--protocol" && name != "--baud" && name != "--dir" && name != "--name" &&
            name != "--rotate-size" && name != "--rotate-minutes")
            return "unknown option '" + arg + "' (try --help)";
        std::string value;
        if (!TakeOptionValue(argc, argv, i, value))
            return "option " + name + " needs a value";

        double number = 0;
        if (name == "--port") {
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
        } else if (name == "--rotate-size") {
            if (!ReadNumber(value, number) || number * RotateSizeUnit < 1 || number > 1e6)
                return "--rotate-size takes megabytes above 0 (fractions allowed), not '" + value + "'";
            o.rotateBytes = std::llround(number * RotateSizeUnit);
        } else {
            if (!ReadNumber(value, number) || number * 60000 < 1 || number > 1e6)
                return "--rotate-minutes takes minutes above 0 (fractions allowed), not '" + value + "'";
            o.rotateMs = std::llround(number * 60000);
        }
    }
    if (o.port.empty())
        return "--port DEVICE is required (try --help)";
    if (!protocolGiven)
        return "--protocol nmea|binr|binr2 is required (try --help)";
    return "";
}
