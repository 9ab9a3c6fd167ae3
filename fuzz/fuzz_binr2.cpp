// BINR2 bytes through the whole path: as they come, then read as well-formed
// frames, so that the records, the state and the side file see every field.

#include "fuzz_frames.h"
#include "fuzz_stream.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ByteStream framed = FramedPieces(data, size, true);
    const std::array<std::span<const uint8_t>, 2> pieces{{{data, size}, framed}};
    fuzz_stream::Run(Protocol::Binr2, pieces, [](const ReceiverInput &, const InputFrame &) {});
    return 0;
}
