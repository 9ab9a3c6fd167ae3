#pragma once
// The BINR messages the simulated receiver sends, framed by the program's
// own encoders.

#include "frame_encoders.h"
#include "sim_epoch.h"
#include "simulator_options.h"

namespace SimBinr {
// Messages sent each epoch once requested, in this order.
constexpr uint8_t DopAndCounts = 0x60;
constexpr uint8_t SolutionStatus = 0x93;
constexpr uint8_t PvtVector = 0x88;
constexpr uint8_t SatelliteList = 0x52;
constexpr uint8_t RawData = 0x02;
// Replies.
constexpr uint8_t VersionInfo = 0x70;
constexpr uint8_t PortReply = 0x50;

// Protocol codes of the port-setting command 0x0B and its reply.
constexpr uint8_t CodeNmea = 2;
constexpr uint8_t CodeBinr = 4;
constexpr uint8_t CodeBinr2 = 5;
} // namespace SimBinr

// One of the epoch messages above; false for any other identifier.
bool AppendBinrEpochMessage(ByteStream &out, uint8_t id, const SimEpoch &epoch);
void AppendBinrVersion(ByteStream &out, const SimulatorOptions &options);
// 0x50, laid out as the 0x0B command: port, rate, protocol code.
void AppendBinrPortReply(ByteStream &out, uint32_t baud, uint8_t protocolCode);

// The device text of both binary protocols: "name major.minor extra".
std::string DeviceText(const SimulatorOptions &options);
