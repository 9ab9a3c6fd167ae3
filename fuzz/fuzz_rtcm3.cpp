// A correction stream through the RTCM 3 framer, whose search goes back into
// a broken candidate frame for the next preamble: what it counts must add up.

#include "rtcm3_framer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto framer = std::make_unique<Rtcm3Framer>(); // a frame's worth of bytes and a count per message number
    const size_t frames = framer->Push(data, size);
    uint64_t numbered = 0;
    for (uint32_t n : framer->MessageCounts())
        numbered += n;
    // Every frame and every broken one began at a preamble of its own; a
    // frame too short for a message number is counted as a frame alone.
    const auto preambles = uint64_t(std::count(data, data + size, Rtcm3::Preamble));
    if (frames != framer->Frames() || framer->Bytes() != size || numbered > frames ||
        frames + framer->BrokenFrames() > preambles)
        std::abort();
    return 0;
}
