// Decoder throughput on realistic streams, and talvenor-convert on a 100 MB
// recording against the decoder alone on the same file.

#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "nmea_reader.h"
#include "epoch_streams.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr size_t StreamBytes = 16 << 20;

// Built on the first call and kept until exit. The benchmark asks for it before its timed loop, so
// building never counts, and Recording writes the same bytes to disk.
const ByteStream &BinrStream()
{
    static const ByteStream s = EpochStreams().Build(StreamBytes, &EpochStreams::AppendBinrEpoch);
    return s;
}

const ByteStream &Binr2Stream()
{
    static const ByteStream s = EpochStreams().Build(StreamBytes, &EpochStreams::AppendBinr2Epoch);
    return s;
}

const ByteStream &NmeaStream()
{
    static const ByteStream s = EpochStreams().Build(StreamBytes, &EpochStreams::AppendNmeaEpoch);
    return s;
}

// Counts the bytes at which PushByte returns a positive value. The decoder belongs to the caller
// and is not reset here, so a file can be fed in pieces.
template <typename Decoder>
int64_t DecodeAll(Decoder &decoder, const uint8_t *bytes, size_t n)
{
    int64_t messages = 0;
    for (size_t i = 0; i < n; ++i)
        messages += decoder.PushByte(bytes[i]) > 0;
    return messages;
}

template <typename Decoder>
void RunDecoder(benchmark::State &state, const ByteStream &stream)
{
    // One decoder serves all iterations: its construction stays out of the timing, and its state
    // at the stream's end carries into the next pass.
    auto decoder = std::make_unique<Decoder>();
    // Using the count keeps the compiler from dropping the decoding as dead work.
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeAll(*decoder, stream.data(), stream.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}

void BM_BinrDecoder(benchmark::State &state) { RunDecoder<BinrDecoder>(state, BinrStream()); }
void BM_Binr2Decoder(benchmark::State &state) { RunDecoder<Binr2Decoder>(state, Binr2Stream()); }
void BM_NmeaReader(benchmark::State &state) { RunDecoder<NmeaReader>(state, NmeaStream()); }

BENCHMARK(BM_BinrDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Binr2Decoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NmeaReader)->Unit(benchmark::kMillisecond);

// A 100 MB recording on disk, made once per run.
std::filesystem::path Recording(bool binr2)
{
    // The process id keeps simultaneous runs apart, and the extension keeps the two protocols
    // apart.
    const auto path = std::filesystem::temp_directory_path() /
                      (std::string("talvenor_bench_") + std::to_string(getpid()) + (binr2 ? ".b2" : ".dat"));
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        const ByteStream &chunk = binr2 ? Binr2Stream() : BinrStream();
        // Only whole chunks are written, so the file ends at or past 100 MiB: chunks of 16 MiB
        // would make seven, 112 MiB.
        for (size_t written = 0; written < (100u << 20); written += chunk.size())
            out.write(reinterpret_cast<const char *>(chunk.data()), std::streamsize(chunk.size()));
    }
    return path;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Wall and processor seconds of one run.
struct RunTime {
    double wall = 0;
    double cpu = 0;
};

// Covers the calling thread alone, which is enough for DecodeFileSeconds because it reads and
// decodes on that thread.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// User and system seconds of the children that have ended, every thread of theirs.
double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The decoder alone on the file: read in 64 KB chunks and decode.
template <typename Decoder>
RunTime DecodeFileSeconds(const std::filesystem::path &path)
{
    // Both clocks start before the decoder is built and the file opened, so these costs are part
    // of the result.
    const double cpu = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    auto decoder = std::make_unique<Decoder>();
    FILE *in = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> chunk(1 << 16);
    size_t n;
    int64_t messages = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0)
        messages += DecodeAll(*decoder, chunk.data(), n);
    std::fclose(in);
    benchmark::DoNotOptimize(messages);
    return {Seconds(start), ThreadCpuSeconds() - cpu};
}

RunTime ToolSeconds(const std::filesystem::path &path, bool binr2)
{
    // The system adds a child's time to this total only once it has been waited for. The
    // difference is therefore this run's own, provided the second reading follows waitpid.
    const double cpu = ChildrenCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(TALVENOR_CONVERT, "talvenor-convert", "--protocol", binr2 ? "binr2" : "binr", path.c_str(), nullptr);
        // Reached only when execl fails. _exit skips the exit handlers and output buffers copied
        // from the parent, and the nonzero status makes the parent report the failure.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "talvenor-convert failed on %s\n", path.c_str());
    return {Seconds(start), ChildrenCpuSeconds() - cpu};
}

// Decoder and Binr2 must name the same protocol: the flag picks the recording and the tool's
// option, and nothing checks the pair.
template <typename Decoder, bool Binr2>
void BM_ConvertTool(benchmark::State &state)
{
    const auto path = Recording(Binr2);
    const double megabytes = double(std::filesystem::file_size(path)) / (1 << 20);
    // The best of the runs on each side: on a machine shared with other work
    // a single run measures the neighbours as much as the program. Processor
    // time, the tool's over all its threads, is the steadier figure there.
    RunTime decoder{1e9, 1e9}, tool{1e9, 1e9};
    for (auto _ : state) {
        const RunTime d = DecodeFileSeconds<Decoder>(path);
        const RunTime t = ToolSeconds(path, Binr2);
        // Wall and processor minimums are kept separately, so they may come from different runs.
        decoder = {std::min(decoder.wall, d.wall), std::min(decoder.cpu, d.cpu)};
        tool = {std::min(tool.wall, t.wall), std::min(tool.cpu, t.cpu)};
        // Only the tool's wall time is reported as the iteration's time; the decoder's pass in the
        // same iteration shows up just in the counters.
        state.SetIterationTime(t.wall);
    }
    // Worked out from the best runs after the loop: a tool at 0.6 s against a decoder at 0.4 s
    // gives tool_over_decoder 1.5.
    state.counters["tool_MBps"] = megabytes / tool.wall;
    state.counters["decoder_MBps"] = megabytes / decoder.wall;
    state.counters["tool_over_decoder"] = tool.wall / decoder.wall;
    state.counters["cpu_tool_over_decoder"] = tool.cpu / decoder.cpu;
    std::filesystem::remove(path);
    // A copy, because replace_extension changes the path in place. Removing a .nme file that does
    // not exist is no error.
    auto side = path;
    std::filesystem::remove(side.replace_extension(".nme"));
}

// UseManualTime makes the library take the time set in the loop, and the fixed count gives each
// side three runs to pick its best from.
BENCHMARK_TEMPLATE(BM_ConvertTool, BinrDecoder, false)->Name("ConvertTool/binr_100MB")->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK_TEMPLATE(BM_ConvertTool, Binr2Decoder, true)->Name("ConvertTool/binr2_100MB")->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
