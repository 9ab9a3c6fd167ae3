#pragma once
// RTCM 3 frames for tests, with their checksum worked out a bit at a time,
// apart from the table of the code under test.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline uint32_t BitwiseCrc24q(const uint8_t *bytes, size_t count)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < count; ++i)
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((crc >> 23) & 1) != (((bytes[i] >> bit) & 1) != 0);
            crc = (crc << 1) & 0xFFFFFF;
            if (top)
                crc ^= 0x864CFB;
        }
    return crc;
}

// A frame of the message number whose body is bodySize bytes (at least 2):
// the number, then a pattern.
inline std::vector<uint8_t> Rtcm3Frame(uint16_t message, size_t bodySize)
{
    std::vector<uint8_t> frame = {0xD3, uint8_t(bodySize >> 8), uint8_t(bodySize)};
    for (size_t i = 0; i < bodySize; ++i)
        frame.push_back(uint8_t(i * 37 + 11));
    frame[3] = uint8_t(message >> 4);
    frame[4] = uint8_t((message & 0x0F) << 4 | (frame[4] & 0x0F));
    const uint32_t crc = BitwiseCrc24q(frame.data(), frame.size());
    frame.insert(frame.end(), {uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
    return frame;
}

// The frames of the messages one after another, as one string of bytes.
inline std::string Rtcm3Stream(std::initializer_list<uint16_t> messages, size_t bodySize = 20)
{
    std::string out;
    for (const uint16_t message : messages) {
        const std::vector<uint8_t> frame = Rtcm3Frame(message, bodySize);
        out.append(frame.begin(), frame.end());
    }
    return out;
}
