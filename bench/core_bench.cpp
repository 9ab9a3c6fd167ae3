// Decoder throughput on realistic streams, and talvenor-convert on a 100 MB
// recording against the decoder alone on the same file.

#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "nmea_reader.h"
#include "epoch_streams.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr size_t StreamBytes = 16 << 20;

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
    auto decoder = std::make_unique<Decoder>();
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
    const auto path = std::filesystem::temp_directory_path() /
                      (std::string("talvenor_bench_") + std::to_string(getpid()) + (binr2 ? ".b2" : ".dat"));
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        const ByteStream &chunk = binr2 ? Binr2Stream() : BinrStream();
        for (size_t written = 0; written < (100u << 20); written += chunk.size())
            out.write(reinterpret_cast<const char *>(chunk.data()), std::streamsize(chunk.size()));
    }
    return path;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The decoder alone on the file: read in 64 KB chunks and decode.
template <typename Decoder>
double DecodeFileSeconds(const std::filesystem::path &path)
{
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
    return Seconds(start);
}

double ToolSeconds(const std::filesystem::path &path, bool binr2)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(TALVENOR_CONVERT, "talvenor-convert", "--protocol", binr2 ? "binr2" : "binr", path.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "talvenor-convert failed on %s\n", path.c_str());
    return Seconds(start);
}

template <typename Decoder, bool Binr2>
void BM_ConvertTool(benchmark::State &state)
{
    const auto path = Recording(Binr2);
    const double megabytes = double(std::filesystem::file_size(path)) / (1 << 20);
    double decoder = 0, tool = 0;
    for (auto _ : state) {
        decoder = DecodeFileSeconds<Decoder>(path);
        tool = ToolSeconds(path, Binr2);
        state.SetIterationTime(tool);
    }
    state.counters["tool_MBps"] = megabytes / tool;
    state.counters["decoder_MBps"] = megabytes / decoder;
    state.counters["tool_over_decoder"] = tool / decoder;
    std::filesystem::remove(path);
    auto side = path;
    std::filesystem::remove(side.replace_extension(".nme"));
}

BENCHMARK_TEMPLATE(BM_ConvertTool, BinrDecoder, false)->Name("ConvertTool/binr_100MB")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_TEMPLATE(BM_ConvertTool, Binr2Decoder, true)->Name("ConvertTool/binr2_100MB")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
