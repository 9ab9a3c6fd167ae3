// talvenor-convert: batch work on recordings.
//
//   talvenor-convert --protocol binr|binr2 FILE...         write each FILE's side NMEA file
//   talvenor-convert --protocol binr|binr2|nmea --dump FILE... print "offset result" for
//                                                            every byte whose decoder result is not 0
//
// The side file is what playing FILE in the program writes: the same decoder
// and the same sentences in the same order.

#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "nmea_reader.h"
#include "nmea_writer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ExitFailure = 2;
const char *const program = "talvenor-convert";

enum class Protocol { None, Nmea, Binr, Binr2 };

void Usage(FILE *out)
{
    std::fprintf(out,
                 "Usage: %s --protocol binr|binr2 FILE...\n"
                 "       %s --protocol binr|binr2|nmea --dump FILE...\n"
                 "\n"
                 "Writes each FILE's side NMEA file: FILE's name up to and including its\n"
                 "first \".\", then \"nme\" (\"log.dat\" gives \"log.nme\").\n"
                 "\n"
                 "  --protocol P   the protocol of the recordings: binr, binr2 or nmea\n"
                 "  --dump         instead print one line per byte whose decoder result is\n"
                 "                 not 0: its offset in the file and the result (\"1234 136\");\n"
                 "                 the only mode for nmea\n"
                 "  --help         this text\n"
                 "\n"
                 "Exit status: 0 when every file was done, 2 when anything failed.\n",
                 program, program);
}

// The decoders of one file, as fresh as when the program starts playing it.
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
    std::vector<uint8_t> chunk(ChunkSize);
    uint64_t offset = 0;
    size_t n;
    while ((n = std::fread(chunk.data(), 1, ChunkSize, in)) > 0) {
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

std::string SideFileName(const std::string &path)
{
    const size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    const size_t dot = path.find('.', nameStart);
    return dot == std::string::npos ? path + ".nme" : path.substr(0, dot + 1) + "nme";
}

bool SameFile(const std::string &a, const std::string &b)
{
    if (a == b)
        return true;
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

bool Dump(const std::string &path, FILE *in, Protocol protocol, bool several)
{
    if (several)
        std::printf("# %s\n", path.c_str());
    auto decoders = std::make_unique<Decoders>();
    const bool read = Decode(in, protocol, *decoders, [](uint64_t offset, int result) {
        std::printf("%llu %d\n", (unsigned long long)offset, result);
    });
    if (!read)
        std::fprintf(stderr, "%s: %s: read error: %s\n", program, path.c_str(), std::strerror(errno));
    return read;
}

bool Convert(const std::string &path, FILE *in, Protocol protocol)
{
    const std::string side = SideFileName(path);
    if (SameFile(path, side)) {
        std::fprintf(stderr, "%s: %s: the side NMEA file would be the recording itself; not converted\n", program,
                     path.c_str());
        return false;
    }
    NmeaWriter writer;
    if (!writer.Open(side.c_str())) {
        std::fprintf(stderr, "%s: %s: cannot create: %s\n", program, side.c_str(), std::strerror(errno));
        return false;
    }
    auto decoders = std::make_unique<Decoders>();
    const bool read = Decode(in, protocol, *decoders, [&](uint64_t, int result) {
        if (protocol == Protocol::Binr)
            writer.WriteBinrMessage(decoders->binr, result);
        else
            writer.WriteBinr2Message(decoders->binr2, result);
    });
    if (!read)
        std::fprintf(stderr, "%s: %s: read error: %s\n", program, path.c_str(), std::strerror(errno));
    if (!writer.Close()) {
        std::fprintf(stderr, "%s: %s: write error (disk full?)\n", program, side.c_str());
        return false;
    }
    return read;
}

Protocol ParseProtocol(const std::string &name)
{
    if (name == "nmea")
        return Protocol::Nmea;
    if (name == "binr")
        return Protocol::Binr;
    if (name == "binr2")
        return Protocol::Binr2;
    return Protocol::None;
}

} // namespace

int main(int argc, char **argv)
{
    Protocol protocol = Protocol::None;
    bool dump = false;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "--dump") {
            dump = true;
        } else if (arg == "--protocol" || arg.rfind("--protocol=", 0) == 0) {
            std::string name;
            if (arg == "--protocol") {
                if (i + 1 == argc) {
                    std::fprintf(stderr, "%s: option --protocol needs a value: binr, binr2 or nmea\n", program);
                    return ExitFailure;
                }
                name = argv[++i];
            } else {
                name = arg.substr(std::strlen("--protocol="));
            }
            protocol = ParseProtocol(name);
            if (protocol == Protocol::None) {
                std::fprintf(stderr, "%s: unknown protocol '%s': use binr, binr2 or nmea\n", program, name.c_str());
                return ExitFailure;
            }
        } else {
            std::fprintf(stderr, "%s: unknown option '%s' (try --help)\n", program, arg.c_str());
            return ExitFailure;
        }
    }
    if (protocol == Protocol::None) {
        std::fprintf(stderr, "%s: --protocol binr|binr2|nmea is required (try --help)\n", program);
        return ExitFailure;
    }
    if (files.empty()) {
        std::fprintf(stderr, "%s: no FILE given (try --help)\n", program);
        return ExitFailure;
    }
    if (protocol == Protocol::Nmea)
        dump = true; // an NMEA recording is its own NMEA file

    bool allDone = true;
    for (const std::string &path : files) {
        File in(std::fopen(path.c_str(), "rb"));
        if (!in) {
            std::fprintf(stderr, "%s: %s: cannot open: %s\n", program, path.c_str(), std::strerror(errno));
            allDone = false;
            continue;
        }
        const bool done = dump ? Dump(path, in.get(), protocol, files.size() > 1) : Convert(path, in.get(), protocol);
        allDone = allDone && done;
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", program, std::strerror(errno));
        return ExitFailure;
    }
    return allDone ? 0 : ExitFailure;
}
