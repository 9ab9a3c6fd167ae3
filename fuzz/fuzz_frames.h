#pragma once
// Turns fuzz input into a stream of well-formed frames, so that the fuzzer
// reaches the record and writer code behind the framing: the input is read as
// pieces of [identifier][length][payload], each framed for the protocol.

#include "frame_encoders.h"

#include <cstddef>
#include <cstdint>

inline ByteStream FramedPieces(const uint8_t *data, size_t size, bool binr2)
{
    ByteStream stream;
    size_t i = 0;
    while (i + 2 <= size) {
        const uint8_t id = data[i];
        size_t length = data[i + 1];
        if (length == 255 && i + 3 <= size)
            length = 256 + size_t(data[i + 2]) * 8; // reach the long lists and the buffer limits
        i += 2;
        length = std::min(length, size - i);
        if (binr2)
            AppendBinr2Frame(stream, id, data + i, length);
        else if (id != 0x10 && id != 0x03)
            AppendBinrFrame(stream, id, data + i, length);
        i += length;
    }
    return stream;
}
