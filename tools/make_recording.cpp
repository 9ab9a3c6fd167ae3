// Writes a generated recording of whole epochs, at least MEGABYTES long, for
// benchmarks and soak runs: make_recording binr|binr2|nmea MEGABYTES PATH

#include "epoch_streams.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_recording binr|binr2|nmea MEGABYTES PATH\n");
        return 2;
    }
    void (EpochStreams::*append)(ByteStream &, int) = nullptr;
    if (!std::strcmp(argv[1], "binr"))
        append = &EpochStreams::AppendBinrEpoch;
    else if (!std::strcmp(argv[1], "binr2"))
        append = &EpochStreams::AppendBinr2Epoch;
    else if (!std::strcmp(argv[1], "nmea"))
        append = &EpochStreams::AppendNmeaEpoch;
    else {
        std::fprintf(stderr, "make_recording: unknown protocol '%s'\n", argv[1]);
        return 2;
    }
    // MEGABYTES counts units of 2^20 bytes: 3 gives 3145728.
    const size_t total = size_t(std::atoll(argv[2])) << 20;
    FILE *out = std::fopen(argv[3], "wb");
    if (!out) {
        std::perror(argv[3]);
        return 2;
    }
    EpochStreams streams;
    ByteStream chunk;
    size_t written = 0;
    // The size is tested only between epochs, so the last one is written whole and the file may
    // pass the total by less than one epoch. A total of 0 leaves an empty file.
    for (int epoch = 0; written < total; ++epoch) {
        // The epoch is appended to the chunk, so the one before must go first.
        chunk.clear();
        (streams.*append)(chunk, epoch);
        if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size()) {
            std::perror(argv[3]);
            return 2;
        }
        written += chunk.size();
    }
    // Buffered bytes may be written only at the close, so its failure counts too.
    return std::fclose(out) == 0 ? 0 : 2;
}
