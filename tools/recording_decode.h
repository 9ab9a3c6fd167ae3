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

// A recording read a chunk at a time. The first chunk is read before any
// output is made, so that a file that cannot be read makes none, and an
// earlier side file can be checked against it.
class RecordingChunks {
public:
    static constexpr size_t ChunkSize = 1 << 16;

    explicit RecordingChunks(FILE *in) : in_(in), chunk_(new uint8_t[ChunkSize]) {}

    // Reads the next chunk; false at the end of the file or on a read error.
    bool Next()
    {
        offset_ += size_;
        size_ = std::fread(chunk_.get(), 1, ChunkSize, in_);
        return size_ > 0;
    }
    const uint8_t *Data() const { return chunk_.get(); }
    size_t Size() const { return size_; }
    // The offset in the file of the chunk's first byte.
    uint64_t Offset() const { return offset_; }
    bool Failed() const { return std::ferror(in_) != 0; }

private:
    FILE *in_;
    std::unique_ptr<uint8_t[]> chunk_;
    size_t size_ = 0;
    uint64_t offset_ = 0;
};

// Calls handle(offset, result) for every byte from the chunk in hand to the
// end of the file whose result is not 0; false on a read error.
template <typename Decoder, typename Handle>
bool DecodeWith(RecordingChunks &chunks, Decoder &decoder, Handle handle)
{
    do {
        const uint8_t *bytes = chunks.Data();
        const size_t size = chunks.Size();
        const uint64_t offset = chunks.Offset();
        for (size_t i = 0; i < size; ++i)
            if (const int r = decoder.PushByte(bytes[i]); r != 0)
                handle(offset + i, r);
    } while (chunks.Next());
    return !chunks.Failed();
}

// The NMEA reader takes a chunk at a time.
template <typename Handle>
bool DecodeWith(RecordingChunks &chunks, NmeaReader &reader, Handle handle)
{
    do {
        const uint64_t offset = chunks.Offset();
        reader.Push(chunks.Data(), chunks.Size(), [&](size_t i, int r) { handle(offset + i, r); });
    } while (chunks.Next());
    return !chunks.Failed();
}

template <typename Handle>
bool Decode(RecordingChunks &chunks, Protocol protocol, Decoders &decoders, Handle handle)
{
    switch (protocol) {
    case Protocol::Binr: return DecodeWith(chunks, decoders.binr, handle);
    case Protocol::Binr2: return DecodeWith(chunks, decoders.binr2, handle);
    default: return DecodeWith(chunks, decoders.nmea, handle);
    }
}
