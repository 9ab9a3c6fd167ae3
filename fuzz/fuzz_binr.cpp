/*
 * Feeds the input to one BinrDecoder, first raw, then as well-formed frames built from it.
 */
#include "binr_decoder.h"
#include "fuzz_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BinrDecoder decoder;
    for (size_t i = 0; i < size; ++i)
        decoder.PushByte(data[i]);
    for (uint8_t b : FramedPieces(data, size, false))
        decoder.PushByte(b);
    return 0;
}
