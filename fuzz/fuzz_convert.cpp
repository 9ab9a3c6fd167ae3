// Decode then write: the first byte picks the protocol, the rest is fed both
// raw and as well-formed frames, and every message goes through the writer.

#include "fuzz_frames.h"
#include "nmea_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static NmeaWriter writer;
    if (!writer.IsOpen() && !writer.Open("/dev/null"))
        return 0;
    if (size == 0)
        return 0;
    const bool binr2 = data[0] & 1;
    ++data;
    --size;
    BinrDecoder binr;
    Binr2Decoder b2;
    auto feed = [&](uint8_t b) {
        if (binr2)
            writer.WriteBinr2Message(b2, b2.PushByte(b));
        else
            writer.WriteBinrMessage(binr, binr.PushByte(b));
    };
    for (size_t i = 0; i < size; ++i)
        feed(data[i]);
    for (uint8_t b : FramedPieces(data, size, binr2))
        feed(b);
    return 0;
}
