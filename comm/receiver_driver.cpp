/*
 * Keeps one constant row for each protocol, with its file names, parity, baud rates in the order
 * listed, time per rate, switches and sequence functions, and hands out the row that belongs to a
 * protocol. Rows are found by position, so their order must follow the values of the Protocol
 * enum.
 */
#include "receiver_driver.h"
#include "driver_sequences.h"

namespace {
// Binary receivers are told the rate at each step and answer within half a
// second; an NMEA receiver is only listened to, a full second each rate.
constexpr ReceiverDriver Drivers[ProtocolCount] = {
    {Protocol::Nmea, "NMEA", ".nme", "rgfile.nme", Parity::None,
     {19200, 9600, 4800, 38400, 57600, 115200, 230400, 460800, 921600}, 1000,
     false, DeviceNamesFile::Never, false, false, false,
     NmeaSequences::VersionRequest, NmeaSequences::BaudRequest, NmeaSequences::ProtocolSwitch,
     NmeaSequences::OutputStart, NmeaSequences::OutputStop, NmeaSequences::SearchAnswer},
    {Protocol::Binr, "BINR", ".dat", "rgfile.dat", Parity::Odd,
     {19200, 115200, 38400, 57600, 230400, 9600, 4800, 460800, 921600}, 500,
     true, DeviceNamesFile::UnlessChosen, true, true, true,
     BinrSequences::VersionRequest, BinrSequences::BaudRequest, BinrSequences::ProtocolSwitch,
     BinrSequences::OutputStart, BinrSequences::OutputStop, BinrSequences::SearchAnswer},
    {Protocol::Binr2, "BINR2", ".b2", "rgfile.b2", Parity::None,
     {19200, 115200, 38400, 57600, 230400, 9600, 4800, 460800, 921600}, 500,
     true, DeviceNamesFile::Always, true, true, true,
     Binr2Sequences::VersionRequest, Binr2Sequences::BaudRequest, Binr2Sequences::ProtocolSwitch,
     Binr2Sequences::OutputStart, Binr2Sequences::OutputStop, Binr2Sequences::SearchAnswer},
};
} // namespace

// Returns a reference into the constant table, so the row stays valid for the whole run and nobody
// has to free it.
const ReceiverDriver &DriverOf(Protocol protocol)
{
    const size_t index = size_t(protocol);
    // A value outside the table gets row 0, the NMEA one. A negative value turns into a huge
    // size_t and ends there as well.
    return Drivers[index < ProtocolCount ? index : 0];
}
