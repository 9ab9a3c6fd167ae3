/*
 * Holds one constant row per protocol, pairing the fixed facts of line, files and search with
 * pointers to that protocol's sequence builders, so that a caller who has the row from DriverOf
 * needs no switch over protocols. Nothing is sent from here: a call through a pointer returns a
 * CommandSequence, which is empty where the protocol has no such command, as with the version
 * request of NMEA. One pass through the nine trial rates takes 9 x 1000 ms = 9 s for NMEA and 9 x
 * 500 ms = 4.5 s for the two binary protocols.
 */
#include "receiver_driver.h"
#include "driver_sequences.h"

namespace {
// An NMEA receiver is only listened to, and it talks once a second: each
// trial rate gets a full second. A binary receiver is asked at each rate and
// answers at once.
constexpr ReceiverDriver Drivers[ProtocolCount] = {
    {
        .protocol = Protocol::Nmea,
        .name = "NMEA",
        .fileExtension = ".nme",
        .defaultRecordFile = "rgfile.nme",
        .parity = Parity::None,
        .searchRates = {19200, 9600, 4800, 38400, 57600, 115200, 230400, 460800, 921600},
        .searchTickMs = 1000,
        .searchSetsReceiverRate = false,
        .deviceNamesFile = DeviceNamesFile::Never,
        .rawDataOption = false,
        .sideFile = false,
        .configuresForRecording = false,
        .versionRequest = NmeaSequences::VersionRequest,
        .baudRequest = NmeaSequences::BaudRequest,
        .protocolSwitch = NmeaSequences::ProtocolSwitch,
        .outputStart = NmeaSequences::OutputStart,
        .outputStop = NmeaSequences::OutputStop,
        .searchAnswer = NmeaSequences::SearchAnswer,
        .restart = NmeaSequences::Restart,
        .systemsSetting = NmeaSequences::SystemsSetting,
        .elevationMask = NmeaSequences::ElevationMask,
        .maxRms = NmeaSequences::MaxRms,
        .dynamicFilter = NmeaSequences::DynamicFilter,
        .solutionRate = NmeaSequences::SolutionRate,
        .solutionSetting = NmeaSequences::SolutionSetting,
    },
    {
        .protocol = Protocol::Binr,
        .name = "BINR",
        .fileExtension = ".dat",
        .defaultRecordFile = "rgfile.dat",
        .parity = Parity::Odd,
        .searchRates = {19200, 115200, 38400, 57600, 230400, 9600, 4800, 460800, 921600},
        .searchTickMs = 500,
        .searchSetsReceiverRate = true,
        .deviceNamesFile = DeviceNamesFile::UnlessChosen,
        .rawDataOption = true,
        .sideFile = true,
        .configuresForRecording = true,
        .versionRequest = BinrSequences::VersionRequest,
        .baudRequest = BinrSequences::BaudRequest,
        .protocolSwitch = BinrSequences::ProtocolSwitch,
        .outputStart = BinrSequences::OutputStart,
        .outputStop = BinrSequences::OutputStop,
        .searchAnswer = BinrSequences::SearchAnswer,
        .restart = BinrSequences::Restart,
        .systemsSetting = BinrSequences::SystemsSetting,
        .elevationMask = BinrSequences::ElevationMask,
        .maxRms = BinrSequences::MaxRms,
        .dynamicFilter = BinrSequences::DynamicFilter,
        .solutionRate = BinrSequences::SolutionRate,
        .solutionSetting = BinrSequences::SolutionSetting,
    },
    {
        .protocol = Protocol::Binr2,
        .name = "BINR2",
        .fileExtension = ".b2",
        .defaultRecordFile = "rgfile.b2",
        .parity = Parity::None,
        .searchRates = {19200, 115200, 38400, 57600, 230400, 9600, 4800, 460800, 921600},
        .searchTickMs = 500,
        .searchSetsReceiverRate = true,
        .deviceNamesFile = DeviceNamesFile::Always,
        .rawDataOption = true,
        .sideFile = true,
        .configuresForRecording = true,
        .versionRequest = Binr2Sequences::VersionRequest,
        .baudRequest = Binr2Sequences::BaudRequest,
        .protocolSwitch = Binr2Sequences::ProtocolSwitch,
        .outputStart = Binr2Sequences::OutputStart,
        .outputStop = Binr2Sequences::OutputStop,
        .searchAnswer = Binr2Sequences::SearchAnswer,
        .restart = Binr2Sequences::Restart,
        .systemsSetting = Binr2Sequences::SystemsSetting,
        .elevationMask = Binr2Sequences::ElevationMask,
        .maxRms = Binr2Sequences::MaxRms,
        .dynamicFilter = Binr2Sequences::DynamicFilter,
        .solutionRate = Binr2Sequences::SolutionRate,
        .solutionSetting = Binr2Sequences::SolutionSetting,
    },
};

// Checked while compiling, since DriverOf takes the protocol's value as the row number and a
// swapped pair of rows would speak the wrong protocol. A row missing at the end is caught too: it
// is filled with zeros, so its protocol reads as 0 instead of its own index. Only the protocol
// field is compared. A new field has to be filled in every row by hand, as one left out silently
// becomes zero, or a null pointer for a sequence.
static_assert([] {
    for (size_t i = 0; i < ProtocolCount; ++i)
        if (Drivers[i].protocol != Protocol(i))
            return false;
    return true;
}(), "the table is indexed by protocol");
} // namespace

// The reference is to a constant table that lasts as long as the program, so callers may keep it.
const ReceiverDriver &DriverOf(Protocol protocol)
{
    const size_t index = size_t(protocol);
    // With three rows, a value of 7 fails the test and gives row 0, so the table is not read past
    // its end.
    return Drivers[index < ProtocolCount ? index : 0];
}
