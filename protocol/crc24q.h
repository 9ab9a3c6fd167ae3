#pragma once
// CRC-24Q, the checksum of RTCM 3 frames:
//   polynomial 0x864CFB, initial value 0, input and output not reflected, no
//   final exclusive-or. It covers the frame from its preamble to the end of
//   its body; the three bytes after the body carry it, most significant first.

#include <array>
#include <cstddef>
#include <cstdint>

namespace crc24q_detail {
constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i << 16;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x800000) ? (crc << 1) ^ 0x864CFB : crc << 1;
        table[i] = crc & 0xFFFFFF;
    }
    return table;
}
inline constexpr std::array<uint32_t, 256> Table = MakeTable();
} // namespace crc24q_detail

constexpr uint32_t Crc24q(const uint8_t *bytes, size_t count)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < count; ++i)
        crc = ((crc << 8) & 0xFFFFFF) ^ crc24q_detail::Table[(crc >> 16) ^ bytes[i]];
    return crc;
}
