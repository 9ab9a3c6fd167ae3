#pragma once
// A recording decoded as the program decodes it while playing: every byte
// through the decoder of its protocol, fresh for each file.

#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "nmea_reader.h"
#include "receiver_protocol.h"

#include <cstdint>
#include <cstdio>
#include <memory>

struct Decoders {
    BinrDecoder binr;
    Binr2Decoder binr2;
    NmeaReader nmea;
};

// Calls handle(offset, result) for every byte of the file whose result is not
// 0; false on a read error.
template <typename Decoder, typename Handle>
bool DecodeWith(FILE *in, Decoder &decoder, Handle handle)
{
    static constexpr size_t ChunkSize = 1 << 16;
    auto chunk = std::make_unique<uint8_t[]>(ChunkSize);
    uint64_t offset = 0;
    size_t n;
    while ((n = std::fread(chunk.get(), 1, ChunkSize, in)) > 0) {
        for (size_t i = 0; i < n; ++i)
            if (const int r = decoder.PushByte(chunk[i]); r != 0)
                handle(offset + i, r);
        offset += n;
    }
    return !std::ferror(in);
}

template <typename Handle>
bool Decode(FILE *in, Protocol protocol, Decoders &decoders, Handle handle)
{
    switch (protocol) {
    case Protocol::Binr: return DecodeWith(in, decoders.binr, handle);
    case Protocol::Binr2: return DecodeWith(in, decoders.binr2, handle);
    default: return DecodeWith(in, decoders.nmea, handle);
    }
}
