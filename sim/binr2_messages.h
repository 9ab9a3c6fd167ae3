#pragma once
// The BINR2 messages the simulated receiver sends, framed by the program's
// own encoders.

#include "binr2_records.h"
#include "frame_encoders.h"
#include "receiver_codes.h"
#include "sim_epoch.h"
#include "simulator_options.h"

namespace SimBinr2 {
// Messages sent each epoch once requested, in this order.
constexpr uint8_t TimeInfo = 0xB2;
constexpr uint8_t UsedSatellites = 0xA1;
constexpr uint8_t Pvt = 0x90;
constexpr uint8_t SatelliteList = 0xA0;
constexpr uint8_t VersionInfo = Binr2VersionInfo::Id;
constexpr uint8_t RawData = Binr2RawDataId;
// Reply to a port setting.
constexpr uint8_t PortReply = Binr2PortReply::Id;
} // namespace SimBinr2

// One of the epoch messages above (the version among them); false for any
// other identifier.
bool AppendBinr2EpochMessage(ByteStream &out, uint8_t id, const SimEpoch &epoch, const SimulatorOptions &options);
void AppendBinr2Version(ByteStream &out, const SimulatorOptions &options);
void AppendBinr2PortReply(ByteStream &out, uint8_t replyCode);
