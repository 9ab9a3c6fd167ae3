#pragma once
// Raw measurements, the payload of BINR 0x02 and BINR2 0xF0, which the
// program records but does not read:
//   time of week in ms (float64), week (u16), entry count (u8), then per
//   tracked satellite: system (u8), number (u8), signal in dB-Hz (u8),
//   pseudo-range in metres (float64), Doppler in Hz (float32).

#include "gnss_time.h"
#include "sim_epoch.h"

#include <cstddef>
#include <cstdint>

namespace RawMeasurements {
constexpr size_t HeaderSize = 11;
constexpr size_t EntrySize = 15;
constexpr size_t MaxPayload = HeaderSize + EntrySize * SkyModel::Capacity;
} // namespace RawMeasurements

// Writes into out (MaxPayload bytes) and returns the length.
size_t EncodeRawMeasurements(const SimEpoch &epoch, GnssTime::WeekTime time, uint8_t *out);
