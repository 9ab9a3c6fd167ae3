#pragma once
// CRC-16/XMODEM, the checksum of BINR2 frames:
//   polynomial 0x1021, initial value 0x0000, input and output not reflected,
//   no final exclusive-or; check value over the nine ASCII bytes "123456789"
//   is 0x31C3. It covers the frame body only.

#include <array>
#include <cstdint>

namespace crc16_detail {
constexpr std::array<uint16_t, 256> MakeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = uint16_t(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = uint16_t((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        table[i] = crc;
    }
    return table;
}
inline constexpr std::array<uint16_t, 256> Table = MakeTable();
} // namespace crc16_detail

// One step of the running checksum.
constexpr uint16_t Crc16Update(uint16_t crc, uint8_t b)
{
    return uint16_t((crc << 8) ^ crc16_detail::Table[uint8_t(crc >> 8) ^ b]);
}

// The checksum of count bytes, from the initial value.
constexpr uint16_t Crc16(const uint8_t *bytes, uint16_t count)
{
    uint16_t crc = 0;
    for (uint16_t i = 0; i < count; ++i)
        crc = Crc16Update(crc, bytes[i]);
    return crc;
}
