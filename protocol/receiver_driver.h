#pragma once
// What the program knows of a receiver of each protocol, one table entry per
// protocol: names and files, the line, the connection search, and the command
// sequences it sends, the control window's settings among them. The sequences
// are bytes ready for the port; the caller writes them with the pauses they
// carry.

#include "command_sequence.h"
#include "parity.h"
#include "receiver_protocol.h"

#include <cstddef>
#include <cstdint>

// Whether the receiver's version reply at the end of the search names the record file.
enum class DeviceNamesFile : uint8_t {
    Never,
    UnlessChosen, // unless the user chose a file
    Always,
};

enum class RestartKind : uint8_t { Cold, Warm };

struct SatelliteSystems {
    bool gps, glonass, sbas, galileo;
};

struct SolutionOptions {
    bool allow2D, raim;
};

struct ReceiverDriver {
    static constexpr size_t SearchSteps = 9;

    Protocol protocol;
    const char *name;              // as the protocol list shows it: "NMEA"
    const char *fileExtension;     // ".nme"
    const char *defaultRecordFile; // "rgfile.nme"
    Parity parity;

    // The search listens at the selected rate first, then at these in turn,
    // one tick each.
    uint32_t searchRates[SearchSteps];
    uint32_t searchTickMs;
    // At each trial rate the receiver is told to take the selected rate, and
    // once it has, asked for its version. Without this the search only finds
    // the receiver's own rate.
    bool searchSetsReceiverRate;
    DeviceNamesFile deviceNamesFile;

    bool rawDataOption;          // the receiver can add raw measurements to its output
    bool sideFile;               // a recording or playback gets a side NMEA file
    bool configuresForRecording; // the recording start asks the receiver for messages

    // The command sequences, in this protocol; empty where there is nothing to send.
    CommandSequence (*versionRequest)();
    CommandSequence (*baudRequest)(uint32_t baud); // take this rate
    CommandSequence (*protocolSwitch)(Protocol to);
    CommandSequence (*outputStart)(bool rawData); // the messages a recording uses
    CommandSequence (*outputStop)(bool rawData);  // rawData: as the start had it
    CommandSequence (*searchAnswer)();            // to raw measurements met during the search

    // The control window's settings, one command each, sent as the user
    // gives them. NMEA commands are sentences that start with "$".
    CommandSequence (*restart)(RestartKind kind);
    CommandSequence (*systemsSetting)(SatelliteSystems systems);
    CommandSequence (*elevationMask)(uint8_t degrees);
    CommandSequence (*maxRms)(uint16_t rms);
    CommandSequence (*dynamicFilter)(float factor); // 0.0 to 9.9
    CommandSequence (*solutionRate)(uint8_t hz);    // nothing for 0
    CommandSequence (*solutionSetting)(SolutionOptions options);
};

// A value outside the enumeration gives the NMEA entry.
const ReceiverDriver &DriverOf(Protocol protocol);
