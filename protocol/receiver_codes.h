#pragma once
// The codes of the receiver dialogue: identifiers of the commands the program
// sends and of the messages it reacts to, with the codes inside them. The
// program's command sequences and the simulated receiver both use these
// names, so that what one sends is what the other understands.

#include <cstddef>
#include <cstdint>
#include <string_view>

// BINR commands: a frame with the identifier and its data bytes.
namespace BinrCommandId {
constexpr uint8_t Restart = 0x01;         // BinrRestartLead, then BinrRestartCode
constexpr uint8_t PortSetting = 0x0B;     // port, rate (32 bits, 0 keeps it), BinrProtocolCode
constexpr uint8_t RawData = 0x0C;         // one data byte: 1 on, 0 off
constexpr uint8_t ReceiverSetting = 0x0D; // parameter number, then its values
constexpr uint8_t StopOutput = 0x0E;      // ends every message asked for
constexpr uint8_t VersionRequest = 0x1B;
constexpr uint8_t PortSettingLead = 0x26; // goes without data ahead of the search's port setting
constexpr uint8_t OutputSetup = 0xA0;     // two data bytes: BinrOutputSetupGroup, an item
constexpr uint8_t SolutionSetting = 0xD7; // parameter number, then its values
// Requests of a message every epoch (data byte 1), no more (0), or once (no data).
constexpr uint8_t PvtVectorRequest = 0x21;
constexpr uint8_t SatelliteListRequest = 0x24;
constexpr uint8_t DopAndCountsRequest = 0x27;
constexpr uint8_t SolutionStatusRequest = 0x35;
} // namespace BinrCommandId

constexpr uint8_t BinrOutputSetupGroup = 0x03;

// The restart's data ahead of its kind, the same for both kinds.
constexpr uint8_t BinrRestartLead[5] = {0x00, 0x01, 0x21, 0x01, 0x00};

// The kind of a restart, as the BINR and BINR2 restarts carry it.
namespace BinrRestartCode {
constexpr uint8_t Cold = 0x00;
constexpr uint8_t Warm = 0x01;
} // namespace BinrRestartCode

// Parameter numbers of the BINR receiver setting.
namespace BinrReceiverParameter {
constexpr uint8_t Systems = 0x02; // one byte: SystemsCode
// Elevation mask (degrees, BinrKeepElevationMask keeps it), BinrMasksMiddle,
// maximum RMS (16 bits, 0 with the elevation mask).
constexpr uint8_t Masks = 0x03;
constexpr uint8_t DynamicFilter = 0x04; // the factor, a 32-bit float
} // namespace BinrReceiverParameter

constexpr uint8_t BinrKeepElevationMask = 0x7F;
constexpr uint8_t BinrMasksMiddle = 0x64; // sent as 100 with either mask

// Parameter numbers of the BINR solution setting.
namespace BinrSolutionParameter {
constexpr uint8_t Rate = 0x02;    // one byte: solutions a second
constexpr uint8_t Options = 0x07; // 16 bits of BinrSolutionOption
} // namespace BinrSolutionParameter

namespace BinrSolutionOption {
constexpr uint16_t Raim = 0x0003;
constexpr uint16_t No2D = 0x0004; // 3D solutions only
} // namespace BinrSolutionOption

// The satellite systems as the NMEA system setting and the BINR receiver
// setting code them: one of the first three, plus WithSbas.
namespace SystemsCode {
constexpr int GpsAndGlonass = 0;
constexpr int Gps = 1;
constexpr int Glonass = 2;
constexpr int WithSbas = 10;
} // namespace SystemsCode

// BINR messages that serve the search; the kept ones name their identifiers
// in their records.
namespace BinrMessageId {
constexpr uint8_t RawData = 0x02;   // raw measurements, sent while raw data is on
constexpr uint8_t PortReply = 0x50; // laid out as the port setting: the receiver took it
} // namespace BinrMessageId

// Protocols as the BINR port setting and the BINR2 port setting name them.
namespace BinrProtocolCode {
constexpr uint8_t Keep = 0;
constexpr uint8_t Nmea = 2;
constexpr uint8_t Binr = 4;
constexpr uint8_t Binr2 = 5;
} // namespace BinrProtocolCode

// BINR2 commands: a body whose first byte is the identifier.
namespace Binr2CommandId {
constexpr uint8_t OutputRequest = 0x01;     // message (Binr2AllMessages), Binr2OutputMode, 16-bit value
constexpr uint8_t PortSetting = 0x02;       // port, BinrProtocolCode, rate (32 bits, 0 keeps it)
constexpr uint8_t ReceiverSetting = 0x03;   // parameter number (32 bits), then its values
constexpr uint8_t NavigationSetting = 0x04; // parameter number (32 bits), then its values
constexpr uint8_t Restart = 0x06;           // BinrRestartCode
} // namespace Binr2CommandId

// The BINR2 receiver and navigation settings: the parameter number says which
// value the command sets, at its own place in the body; the other values are
// zero. Each number has the place of its value ("At") and the body's length.
namespace Binr2ReceiverParameter {
constexpr size_t Length = 10;
constexpr uint32_t Systems = 0x01; // one byte of Binr2SystemBit
constexpr size_t SystemsAt = 5;
constexpr uint32_t ElevationMask = 0x02; // degrees, one byte
constexpr size_t ElevationMaskAt = 6;
constexpr uint32_t MaxRms = 0x04; // 16 bits
constexpr size_t MaxRmsAt = 7;
} // namespace Binr2ReceiverParameter

namespace Binr2SystemBit {
constexpr uint8_t Glonass = 0x01;
constexpr uint8_t Gps = 0x02;
constexpr uint8_t Sbas = 0x04;
constexpr uint8_t Galileo = 0x08;
} // namespace Binr2SystemBit

namespace Binr2NavigationParameter {
constexpr size_t Length = 18;
constexpr uint32_t DynamicFilter = 0x01; // the factor in tenths, one byte
constexpr size_t DynamicFilterAt = 5;
constexpr uint32_t Period = 0x04; // the solution period in 10 ms, 16 bits
constexpr size_t PeriodAt = 8;
constexpr uint32_t Options = 0x10; // 16 bits of Binr2SolutionOption
constexpr size_t OptionsAt = 12;
} // namespace Binr2NavigationParameter

namespace Binr2SolutionOption {
constexpr uint16_t No2D = 0x0001; // 3D solutions only
constexpr uint16_t NoRaim = 0x0002;
} // namespace Binr2SolutionOption

// The message of an output request that stands for every message.
constexpr uint8_t Binr2AllMessages = 0x00;
// The BINR2 raw measurements, a message of their own once requested.
constexpr uint8_t Binr2RawDataId = 0xF0;

// How an output request asks for its message. The two repeating modes take
// the 16-bit value after the mode as their interval.
namespace Binr2OutputMode {
constexpr uint8_t Once = 0x01;
constexpr uint8_t Repeat = 0x02;
constexpr uint8_t RepeatTimed = 0x03;
constexpr uint8_t Stop = 0xFF;
} // namespace Binr2OutputMode

// NMEA commands: the address of a proprietary sentence, then its fields.
namespace NmeaCommandAddress {
constexpr std::string_view ProtocolSetting = "$PORZA";   // port, rate (0 keeps it), NmeaProtocolCode
constexpr std::string_view Restart = "$PORST";           // NmeaRestartCode
constexpr std::string_view SystemSetting = "$PKON1";     // 0, SystemsCode, , , 0000, A
constexpr std::string_view NavigationSetting = "$PONAV"; // NmeaNavigationField
} // namespace NmeaCommandAddress

namespace NmeaRestartCode {
constexpr char Cold = 'F';
constexpr char Warm = 'W';
} // namespace NmeaRestartCode

// The fields of the navigation setting, by number after the address; a
// command fills one and leaves the others empty.
namespace NmeaNavigationField {
constexpr int ElevationMask = 2; // degrees
constexpr int Rate = 3;          // solutions a second
constexpr int DynamicFilter = 5; // the factor in tenths
constexpr int Count = 5;
} // namespace NmeaNavigationField

namespace NmeaProtocolCode {
constexpr int Binr = 3;
constexpr int Binr2 = 4;
} // namespace NmeaProtocolCode
