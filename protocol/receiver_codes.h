#pragma once
// The codes of the receiver dialogue: identifiers of the commands the program
// sends and of the messages it reacts to, with the codes inside them. The
// program's command sequences and the simulated receiver both use these
// names, so that what one sends is what the other understands.

#include <cstdint>
#include <string_view>

// BINR commands: a frame with the identifier and its data bytes.
namespace BinrCommandId {
constexpr uint8_t Restart = 0x01;         // 6 data bytes, the last 0 cold, 1 warm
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
constexpr uint8_t Restart = 0x06;           // 0 cold, 1 warm
} // namespace Binr2CommandId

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
constexpr std::string_view ProtocolSetting = "$PORZA"; // port, rate (0 keeps it), NmeaProtocolCode
constexpr std::string_view Restart = "$PORST";         // F cold, W warm
constexpr std::string_view SystemSetting = "$PKON1";
constexpr std::string_view NavigationSetting = "$PONAV";
} // namespace NmeaCommandAddress

namespace NmeaProtocolCode {
constexpr int Binr = 3;
constexpr int Binr2 = 4;
} // namespace NmeaProtocolCode
