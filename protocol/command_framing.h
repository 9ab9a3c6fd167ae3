#pragma once
// Frames for the three protocols, as the receiver reads them, and the three
// operations that frame a command and hand it to the port in one write.

#include <cstddef>
#include <cstdint>

// Where commands go: the serial link, or whatever stands in for it.
class PortWriter {
public:
    virtual ~PortWriter() = default;
    virtual void WritePort(const uint8_t *bytes, size_t count) = 0;
};

// Buffer sizes of the command operations; longer commands are refused.
constexpr size_t BinrCommandCapacity = 128;   // whole frame after stuffing
constexpr size_t Binr2CommandMaxBody = 128;
constexpr size_t NmeaCommandMaxText = 78;     // "$" included

// Builders: write a whole frame into out and return its length, or 0 when it
// does not fit into capacity bytes.
//   BINR:  10 id data... 10 03, each data byte 0x10 doubled
//   BINR2: A5 5A B5 5B, body length LE, body, CRC-16 of the body LE
//   NMEA:  text "*" two upper-case hex digits of the checksum "\r\n"
size_t BuildBinrFrame(uint8_t id, const uint8_t *data, size_t count, uint8_t *out, size_t capacity);
size_t BuildBinr2Frame(const uint8_t *body, size_t length, uint8_t *out, size_t capacity);
size_t BuildNmeaSentence(const char *text, char *out, size_t capacity);

// The exclusive-or of the characters of an NMEA text between "$" and "*".
uint8_t NmeaChecksum(const char *begin, const char *end);

// Each returns false, and writes nothing, for a command that exceeds its buffer.
bool SendBinrCommand(PortWriter &port, uint8_t id, const uint8_t *data, uint32_t count);
bool SendBinr2Command(PortWriter &port, const uint8_t *body, uint16_t length);
bool SendNmeaCommand(PortWriter &port, const char *text);
