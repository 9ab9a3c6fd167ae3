#pragma once
// Whole frames of the kept messages, built from their records, for streams
// that stand in for a receiver: tests, benchmarks and the simulator.

#include "binr2_records.h"
#include "binr_records.h"

#include <cstdint>
#include <vector>

using ByteStream = std::vector<uint8_t>;

// One frame with any payload, stuffed (BINR) or checksummed (BINR2).
void AppendBinrFrame(ByteStream &out, uint8_t id, const uint8_t *payload, size_t length);
void AppendBinr2Frame(ByteStream &out, uint8_t id, const uint8_t *payload, size_t length);

// One frame carrying the record's payload.
void AppendFrame(ByteStream &out, const BinrPvtVector &record);
void AppendFrame(ByteStream &out, const BinrDopAndCounts &record);
void AppendFrame(ByteStream &out, const BinrVersionInfo &record);
void AppendFrame(ByteStream &out, const BinrSolutionStatus &record);
void AppendFrame(ByteStream &out, const BinrSatelliteList &record);
void AppendFrame(ByteStream &out, const Binr2PortReply &record);
void AppendFrame(ByteStream &out, const Binr2Pvt &record);
void AppendFrame(ByteStream &out, const Binr2SatelliteList &record);
void AppendFrame(ByteStream &out, const Binr2UsedSatellites &record);
void AppendFrame(ByteStream &out, const Binr2TimeInfo &record);
void AppendFrame(ByteStream &out, const Binr2VersionInfo &record);
