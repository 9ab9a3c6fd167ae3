#pragma once
// The command line of talvenor-record.

#include "first_fix.h"
#include "local_offset.h"
#include "ntrip_options.h"
#include "receiver_protocol.h"
#include "tcp_port.h"

#include <cstdint>
#include <optional>
#include <string>

struct RecordOptions {
    bool help = false;
    bool version = false;
    std::string port;             // "ttyUSB0", "/dev/ttyACM0", "tcp://HOST:PORT"
    Protocol protocol = Protocol::Nmea;
    uint32_t baud = 115200;       // where the search starts
    std::string dir;              // "" : the current folder
    std::string name;             // "" : the protocol's default, or the receiver's for the binary ones
    int64_t rotateBytes = 0;      // 0: no rotation by size
    int64_t rotateMs = 0;         // 0: no rotation by time
    bool rawData = false;
    bool quiet = false;
    std::optional<TcpAddress> serveNmea; // --serve-nmea: where the NMEA server listens

    // A time-to-first-fix campaign (--ttff): its cycles, and where a fix
    // must lie to count (--ref, --within: none where not given).
    std::optional<FirstFixPlan> ttff;
    std::optional<GeodeticPoint> reference; // radians and metres
    double withinM = 0;
    bool json = false;

    NtripOptions ntrip;
};

// One megabyte of --rotate-size.
constexpr int64_t RotateSizeUnit = 1000000;

// Reads the arguments; returns the one-line message for the user when they
// are not a valid command, "" otherwise.
std::string ParseRecordOptions(int argc, const char *const *argv, RecordOptions &options);
