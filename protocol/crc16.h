#pragma once
// CRC-16/XMODEM, the checksum of BINR2 frames:
//   polynomial 0x1021, initial value 0x0000, input and output not reflected,
//   no final exclusive-or; check value over the nine ASCII bytes "123456789"
//   is 0x31C3. It covers the frame body only.

#include <array>
#include <cstddef>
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

// Slices[k][v] is the register after v went in and k + 1 zero bytes
// followed: the terms of eight bytes taken at once.
constexpr std::array<std::array<uint16_t, 256>, 8> MakeSlices()
{
    std::array<std::array<uint16_t, 256>, 8> slices{};
    slices[0] = Table;
    for (unsigned k = 1; k < 8; ++k)
        for (unsigned v = 0; v < 256; ++v)
            slices[k][v] = uint16_t((slices[k - 1][v] << 8) ^ Table[slices[k - 1][v] >> 8]);
    return slices;
}
inline constexpr std::array<std::array<uint16_t, 256>, 8> Slices = MakeSlices();
} // namespace crc16_detail

// One step of the running checksum.
constexpr uint16_t Crc16Update(uint16_t crc, uint8_t b)
{
    return uint16_t((crc << 8) ^ crc16_detail::Table[uint8_t(crc >> 8) ^ b]);
}

// The checksum of count bytes, from the initial value; eight bytes a step,
// the register folded into the first two.
constexpr uint16_t Crc16(const uint8_t *bytes, uint16_t count)
{
    using crc16_detail::Slices;
    uint16_t crc = 0;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint16_t folded = uint16_t(crc ^ ((bytes[i] << 8) | bytes[i + 1]));
        crc = uint16_t(Slices[7][folded >> 8] ^ Slices[6][folded & 0xFF] ^ Slices[5][bytes[i + 2]] ^
                       Slices[4][bytes[i + 3]] ^ Slices[3][bytes[i + 4]] ^ Slices[2][bytes[i + 5]] ^
                       Slices[1][bytes[i + 6]] ^ Slices[0][bytes[i + 7]]);
    }
    for (; i < count; ++i)
        crc = Crc16Update(crc, bytes[i]);
    return crc;
}
