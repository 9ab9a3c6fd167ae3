/*
 * Turns commands into BINR, BINR2 or NMEA frames and writes them to a port. Each send function has
 * the matching builder fill a stack buffer and passes the finished frame on in a single write, so
 * a refused command leaves the port untouched. The builders keep no state and work in any buffer
 * the caller gives.
 */
#include "command_framing.h"
#include "crc16.h"

#include <cstdio>
#include <cstring>

size_t BuildBinrFrame(uint8_t id, const uint8_t *data, size_t count, uint8_t *out, size_t capacity)
{
    size_t n = 0;
    // Counts every byte but stores only those that fit, so the final total shows whether the frame
    // fitted.
    auto put = [&](uint8_t b) {
        if (n < capacity)
            out[n] = b;
        ++n;
    };
    put(0x10);
    put(id);
    for (size_t i = 0; i < count; ++i) {
        put(data[i]);
        // A lone data byte 0x10 gives 10 id 10 10 10 03, six bytes; undoubled, a 10 03 inside the
        // data would look like the frame's end.
        if (data[i] == 0x10)
            put(0x10);
    }
    put(0x10);
    put(0x03);
    return n <= capacity ? n : 0;
}

size_t BuildBinr2Frame(const uint8_t *body, size_t length, uint8_t *out, size_t capacity)
{
    // The length must fit its two-byte field and the 16-bit count of Crc16.
    if (length > 0xFFFF || length + 8 > capacity)
        return 0;
    static constexpr uint8_t sync[] = {0xA5, 0x5A, 0xB5, 0x5B};
    std::memcpy(out, sync, 4);
    out[4] = uint8_t(length);
    out[5] = uint8_t(length >> 8);
    if (length > 0) // an empty body may come as a null pointer
        std::memcpy(out + 6, body, length);
    const uint16_t crc = Crc16(body, uint16_t(length));
    out[6 + length] = uint8_t(crc);
    out[7 + length] = uint8_t(crc >> 8);
    return length + 8;
}

uint8_t NmeaChecksum(const char *begin, const char *end)
{
    uint8_t sum = 0;
    for (const char *p = begin; p < end; ++p)
        sum ^= uint8_t(*p);
    return sum;
}

size_t BuildNmeaSentence(const char *text, char *out, size_t capacity)
{
    const size_t length = std::strlen(text);
    if (length == 0 || length + 6 > capacity) // tail "*hh\r\n" and a NUL
        return 0;
    std::memcpy(out, text, length);
    const uint8_t sum = NmeaChecksum(text + 1, text + length);
    std::snprintf(out + length, capacity - length, "*%02X\r\n", sum);
    // The NUL needs room but is not counted, so it is not sent.
    return length + 5;
}

bool SendBinrCommand(PortWriter &port, uint8_t id, const uint8_t *data, uint32_t count)
{
    uint8_t frame[BinrCommandCapacity];
    const size_t n = BuildBinrFrame(id, data, count, frame, sizeof frame);
    if (n == 0)
        return false;
    port.WritePort(frame, n);
    return true;
}

bool SendBinr2Command(PortWriter &port, const uint8_t *body, uint16_t length)
{
    if (length > Binr2CommandMaxBody)
        return false;
    uint8_t frame[Binr2CommandMaxBody + 8];
    // The check above leaves room for the 8 framing bytes, so the result cannot be 0 here.
    const size_t n = BuildBinr2Frame(body, length, frame, sizeof frame);
    port.WritePort(frame, n);
    return true;
}

bool SendNmeaCommand(PortWriter &port, const char *text)
{
    char sentence[NmeaCommandMaxText + 6];
    if (std::strlen(text) > NmeaCommandMaxText)
        return false;
    const size_t n = BuildNmeaSentence(text, sentence, sizeof sentence);
    if (n == 0)
        return false;
    port.WritePort(reinterpret_cast<const uint8_t *>(sentence), n);
    return true;
}
