// The NMEA reader on real receivers' logs against gpsd's gpsdecode on the
// same file: the logs of tests/data/nmea repeated to about 20 MB, read by
// the reader with the solutions taken as the program takes them, then by
// talvenor-convert --dump and by gpsdecode, each from the same file.
//
//   nmea_bench [MEGABYTES]

#include "nmea_reader.h"
#include "solution.h"
#include "used_satellite_list.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int OwnRuns = 7;
constexpr int ToolRuns = 3;

// Wall and processor seconds of one run.
struct RunTime {
    double wall = 1e9;
    double cpu = 1e9;

    void KeepBest(const RunTime &run)
    {
        wall = std::min(wall, run.wall);
        cpu = std::min(cpu, run.cpu);
    }
};

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// User and system seconds of the children that have ended.
double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The logs in name order, again and again until `bytes` are reached.
std::string RepeatedLogs(size_t bytes, int &repeats)
{
    std::vector<std::filesystem::path> logs;
    for (const auto &entry : std::filesystem::directory_iterator(TALVENOR_NMEA_LOGS))
        if (entry.path().extension() == ".nmea")
            logs.push_back(entry.path());
    std::sort(logs.begin(), logs.end());
    std::string once;
    for (const auto &path : logs) {
        std::ifstream in(path, std::ios::binary);
        once.append(std::istreambuf_iterator<char>(in), {});
    }
    std::string all;
    repeats = 0;
    while (!once.empty() && all.size() < bytes) {
        all += once;
        ++repeats;
    }
    return all;
}

struct Tally {
    uint64_t sentences = 0;
    uint64_t solutions = 0;
    double latitudes = 0; // keeps the solutions from being optimised away
};

// Every byte through the reader, a chunk at a time as talvenor-convert
// reads, and a solution read from each sentence that carries the position,
// as the program's receiver state reads it.
Tally ReadAll(NmeaReader &reader, UsedSatelliteList &used, const uint8_t *bytes, size_t n)
{
    constexpr size_t Chunk = 1 << 16;
    Tally tally;
    for (size_t at = 0; at < n; at += Chunk) {
        reader.Push(bytes + at, std::min(Chunk, n - at), [&](size_t, int kind) {
            if (kind <= 0)
                return;
            ++tally.sentences;
            const SolutionSource source = NmeaSolutionSource(reader);
            if ((kind == NmeaGns && source == SolutionSource::NmeaGns) ||
                (kind == NmeaGga && source == SolutionSource::NmeaGga) ||
                (kind == NmeaRmc && source == SolutionSource::NmeaRmc)) {
                const Solution s = SolutionFromNmea(reader, used);
                tally.solutions += s.source != SolutionSource::None;
                tally.latitudes += s.latitude;
            }
        });
    }
    return tally;
}

RunTime OwnSeconds(const std::string &stream, Tally &tally)
{
    RunTime best;
    auto reader = std::make_unique<NmeaReader>();
    auto used = std::make_unique<UsedSatelliteList>();
    const auto *bytes = reinterpret_cast<const uint8_t *>(stream.data());
    for (int run = 0; run < OwnRuns; ++run) {
        reader->Reset();
        const double cpu = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        tally = ReadAll(*reader, *used, bytes, stream.size());
        best.KeepBest({Seconds(start), ThreadCpuSeconds() - cpu});
    }
    return best;
}

// A program with the file on its standard input and its output thrown
// away; false when it cannot be run or fails.
bool RunProgram(const std::vector<const char *> &argv, const std::string &input, RunTime &best)
{
    const double cpu = ChildrenCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0)
            _exit(126);
        std::vector<char *> args;
        for (const char *a : argv)
            args.push_back(const_cast<char *>(a));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    best.KeepBest({Seconds(start), ChildrenCpuSeconds() - cpu});
    return true;
}

void PrintRate(const char *what, double megabytes, const RunTime &t, int runs)
{
    std::printf("%-26s %8.1f MB/s (processor: %.1f MB/s; best of %d)\n", what, megabytes / t.wall,
                megabytes / t.cpu, runs);
}

} // namespace

int main(int argc, char **argv)
{
    const double wanted = argc > 1 ? std::atof(argv[1]) : 20;
    int repeats = 0;
    const std::string stream = RepeatedLogs(size_t(wanted * 1e6), repeats);
    if (stream.empty()) {
        std::fprintf(stderr, "nmea_bench: no logs in %s\n", TALVENOR_NMEA_LOGS);
        return 1;
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("talvenor_nmea_bench_" + std::to_string(getpid()) + ".nmea")).string();
    std::ofstream(path, std::ios::binary).write(stream.data(), std::streamsize(stream.size()));
    const double megabytes = double(stream.size()) / 1e6;
    std::printf("%.1f MB: the %s logs %d times (MB = 10^6 bytes)\n", megabytes, TALVENOR_NMEA_LOGS, repeats);

    Tally tally;
    const RunTime own = OwnSeconds(stream, tally);
    PrintRate("reader and solutions", megabytes, own, OwnRuns);
    std::printf("%28s%llu sentences, %llu solutions\n", "", (unsigned long long)tally.sentences,
                (unsigned long long)tally.solutions);

    RunTime tool;
    bool toolRan = true;
    for (int run = 0; run < ToolRuns && toolRan; ++run)
        toolRan = RunProgram({TALVENOR_CONVERT, "--protocol", "nmea", "--dump", path.c_str()}, "/dev/null", tool);
    if (toolRan)
        PrintRate("talvenor-convert --dump", megabytes, tool, ToolRuns);
    else
        std::printf("talvenor-convert --dump failed\n");

    RunTime gpsdecode;
    bool gpsdecodeRan = true;
    for (int run = 0; run < ToolRuns && gpsdecodeRan; ++run)
        gpsdecodeRan = RunProgram({"gpsdecode"}, path, gpsdecode);
    std::filesystem::remove(path);
    if (!gpsdecodeRan) {
        std::printf("gpsdecode did not run: it comes with Debian's gpsd-clients (apt-get install gpsd-clients)\n");
        return 0;
    }
    PrintRate("gpsdecode", megabytes, gpsdecode, ToolRuns);
    std::printf("reader and solutions: %.1f times gpsdecode (processor: %.1f; goal 50)\n", gpsdecode.wall / own.wall,
                gpsdecode.cpu / own.cpu);
    return 0;
}
