#include "side_file_check.h"
#include "nmea_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Enough of a recording to give a few epochs' sentences.
constexpr size_t HeadSize = 64 * 1024;

struct Closer {
    void operator()(FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, Closer>;

// The side file's sentences for the first bytes of the recording.
bool ConvertHead(const char *recordingPath, Protocol protocol, std::unique_ptr<char, decltype(&std::free)> &text,
                 size_t &size)
{
    File in(std::fopen(recordingPath, "rb"));
    if (!in)
        return false;
    auto head = std::make_unique<uint8_t[]>(HeadSize);
    const size_t n = std::fread(head.get(), 1, HeadSize, in.get());
    auto decoders = std::make_unique<std::pair<BinrDecoder, Binr2Decoder>>();
    NmeaWriter writer;
    char *buffer = nullptr;
    if (!writer.OpenMemory(&buffer, &size))
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (protocol == Protocol::Binr)
            writer.WriteBinrMessage(decoders->first, decoders->first.PushByte(head[i]));
        else
            writer.WriteBinr2Message(decoders->second, decoders->second.PushByte(head[i]) & 0xFF);
    }
    const bool written = writer.Close();
    text.reset(buffer);
    return written;
}

} // namespace

bool HoldsConversionOf(const char *sidePath, const char *recordingPath, Protocol protocol)
{
    File side(std::fopen(sidePath, "rb"));
    struct stat info;
    if (!side || fstat(fileno(side.get()), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::unique_ptr<char, decltype(&std::free)> expected(nullptr, &std::free);
    size_t expectedSize = 0;
    if (!ConvertHead(recordingPath, protocol, expected, expectedSize))
        return false;
    auto actual = std::make_unique<char[]>(expectedSize + 1);
    const size_t actualSize = std::fread(actual.get(), 1, expectedSize + 1, side.get());
    if (actualSize == 0)
        return true;
    if (expectedSize == 0)
        return false;
    const size_t compared = std::min(actualSize, expectedSize);
    return std::memcmp(actual.get(), expected.get(), compared) == 0;
}
