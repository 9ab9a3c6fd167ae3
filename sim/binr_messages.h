#pragma once
// The BINR messages the simulated receiver sends, framed by the program's
// own encoders.

#include "frame_encoders.h"
#include "receiver_codes.h"
#include "sim_epoch.h"
#include "simulator_options.h"

namespace SimBinr {
// Messages sent each epoch once requested, in this order.
constexpr uint8_t DopAndCounts = 0x60;
constexpr uint8_t SolutionStatus = 0x93;
constexpr uint8_t PvtVector = 0x88;
constexpr uint8_t SatelliteList = 0x52;
constexpr uint8_t RawData = BinrMessageId::RawData;
// Replies.
constexpr uint8_t VersionInfo = 0x70;
constexpr uint8_t PortReply = BinrMessageId::PortReply;
} // namespace SimBinr

// One of the epoch messages above; false for any other identifier.
bool AppendBinrEpochMessage(ByteStream &out, uint8_t id, const SimEpoch &epoch);
void AppendBinrVersion(ByteStream &out, const SimulatorOptions &options);
// The port reply, laid out as the port setting: port, rate, BinrProtocolCode.
void AppendBinrPortReply(ByteStream &out, uint32_t baud, uint8_t protocolCode);

// The device text of both binary protocols: "name major.minor extra".
std::string DeviceText(const SimulatorOptions &options);
