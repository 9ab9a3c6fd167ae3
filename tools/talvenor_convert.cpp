// talvenor-convert: batch work on recordings.
//
//   talvenor-convert --protocol binr|binr2 FILE...             write each FILE's side NMEA file
//   talvenor-convert --protocol P --dump FILE...              print "offset result" for every
//                                                             byte whose decoder result is not 0
//   talvenor-convert --protocol P --stats [...] FILE...       one row of accuracy figures per FILE
//   talvenor-convert --protocol P --to gpx|kml|csv FILE...    the accepted solutions as a track
//
// The side file is what playing FILE in the program writes: the same decoder
// and the same sentences in the same order. The figures and the track judge
// the solutions as the statistics window does.

#include "background_file.h"
#include "convert_options.h"
#include "nmea_writer.h"
#include "recording_decode.h"
#include "solution_report.h"
#include "stats_row.h"
#include "threaded_side_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int ExitFailure = 2;
const char *const program = "talvenor-convert";

void Usage(FILE *out)
{
    std::fprintf(out,
                 "Usage: %s --protocol binr|binr2 FILE...\n"
                 "       %s --protocol binr|binr2|nmea --dump FILE...\n"
                 "       %s --protocol binr|binr2|nmea --stats [--ref LAT,LON,H] [--max-hdop X]\n"
                 "                 [--max-vdop X] [--diff] [--3d] [--json] FILE...\n"
                 "       %s --protocol binr|binr2|nmea --to gpx|kml|csv [filters] FILE...\n"
                 "\n"
                 "Writes each FILE's side NMEA file: FILE's name up to and including its\n"
                 "first \".\", then \"nme\" (\"log.dat\" gives \"log.nme\").\n"
                 "\n"
                 "  --protocol P     the protocol of the recordings: binr, binr2 or nmea\n"
                 "  --dump           instead print one line per byte whose decoder result is\n"
                 "                   not 0: its offset in the file and the result (\"1234 136\");\n"
                 "                   what nmea does without --stats or --to\n"
                 "  --stats          instead print one row per FILE: all solutions, accepted,\n"
                 "                   availability (%%), mean latitude, longitude (degrees) and\n"
                 "                   height, rms2D, rmsH, CEP50, CEP95, 2DRMS and the 95 %%\n"
                 "                   vertical error (metres) about the mean\n"
                 "  --ref LAT,LON,H  the figures about this point (degrees, degrees, metres)\n"
                 "  --json           one JSON object per FILE instead of the table\n"
                 "  --to F           instead write the accepted solutions beside FILE as a\n"
                 "                   track: \"log.dat\" gives \"log.gpx\", \"log.kml\" or \"log.csv\"\n"
                 "  --max-hdop X, --max-vdop X\n"
                 "                   accept solutions up to these dilutions (0: no limit)\n"
                 "  --diff           accept differential solutions only\n"
                 "  --3d             accept three-dimensional solutions only\n"
                 "                   (estimated, manual and simulated NMEA fixes are never accepted)\n"
                 "  --help           this text\n"
                 "  --version        the program's version\n"
                 "\n"
                 "Exit status: 0 when every file was done, 2 when anything failed.\n",
                 program, program, program, program);
}

// FILE's name up to and including the first "." of its last component, then
// `extension`; without a dot, FILE and "." and `extension`.
std::string SideFileName(const std::string &path, const char *extension)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find('.', nameStart);
    return (dot == std::string::npos ? path + "." : path.substr(0, dot + 1)) + extension;
}

bool SameFile(const std::string &a, const std::string &b)
{
    if (a == b)
        return true;
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The name of the file to write beside `path`, or "" (with a message) when it
// would be the recording itself.
std::string OutputBeside(const std::string &path, const char *extension, const char *what)
{
    const std::string output = SideFileName(path, extension);
    if (!SameFile(path, output))
        return output;
    std::fprintf(stderr, "%s: %s: the %s would be the recording itself; not written\n", program, path.c_str(), what);
    return "";
}

void ReportReadError(const std::string &path)
{
    std::fprintf(stderr, "%s: %s: read error: %s\n", program, path.c_str(), std::strerror(errno));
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
        ReportReadError(path);
    return read;
}

bool Convert(const std::string &path, FILE *in, Protocol protocol)
{
    const std::string side = OutputBeside(path, "nme", "side NMEA file");
    if (side.empty())
        return false;
    NmeaWriter writer;
    FILE *stream = OpenBackgroundFile(side.c_str());
    // Each message's sentences straight to the writing thread's buffer.
    if (stream)
        std::setvbuf(stream, nullptr, _IONBF, 0);
    if (!writer.Adopt(stream)) {
        std::fprintf(stderr, "%s: %s: cannot create: %s\n", program, side.c_str(), std::strerror(errno));
        return false;
    }
    auto decoders = std::make_unique<Decoders>();
    auto sideFile = std::make_unique<ThreadedSideFile>(writer);
    const bool read = Decode(in, protocol, *decoders, [&](uint64_t, int result) {
        if (protocol == Protocol::Binr)
            sideFile->Take(decoders->binr, result);
        else
            sideFile->Take(decoders->binr2, result);
    });
    sideFile->Finish();
    if (!read)
        ReportReadError(path);
    if (!writer.Close()) {
        std::fprintf(stderr, "%s: %s: write error: %s\n", program, side.c_str(), std::strerror(writer.Error()));
        return false;
    }
    return read;
}

// --stats and --to: one pass over the solutions of the file.
bool Report(const std::string &path, FILE *in, const ConvertOptions &options, AccuracyPercentiles &percentiles)
{
    TrackWriter track;
    std::string trackPath;
    if (options.trackGiven) {
        trackPath = OutputBeside(path, TrackExtension(options.track), "track file");
        if (trackPath.empty())
            return false;
        const size_t slash = path.rfind('/');
        if (!track.Open(trackPath.c_str(), options.track, path.substr(slash == std::string::npos ? 0 : slash + 1))) {
            std::fprintf(stderr, "%s: %s: cannot create: %s\n", program, trackPath.c_str(), std::strerror(track.Error()));
            return false;
        }
    }
    auto decoders = std::make_unique<Decoders>();
    auto report = std::make_unique<SolutionReport>(options.filters, options.stats,
                                                   options.trackGiven ? &track : nullptr);
    const bool read = Decode(in, options.protocol, *decoders,
                             [&](uint64_t, int result) { report->Take(options.protocol, *decoders, result); });
    if (!read)
        ReportReadError(path);
    bool done = read;
    if (options.trackGiven && !track.Close()) {
        std::fprintf(stderr, "%s: %s: write error: %s\n", program, trackPath.c_str(), std::strerror(track.Error()));
        done = false;
    }
    if (!options.stats)
        return done;
    StatsRow row;
    const std::optional<GeodeticPoint> reference =
        options.referenceGiven ? std::optional(options.reference) : std::nullopt;
    if (report->PositionsLost() ||
        !MakeStatsRow(path, report->Tracker(), report->Positions(), reference, percentiles, row)) {
        std::fprintf(stderr, "%s: %s: not enough memory for the figures\n", program, path.c_str());
        return false;
    }
    if (options.json)
        PrintStatsJson(stdout, row);
    else
        PrintStatsRow(stdout, row);
    return done;
}

} // namespace

int main(int argc, char **argv)
{
    ConvertOptions options;
    const std::string error = ParseConvertOptions(argc, argv, options);
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return ExitFailure;
    }
    if (options.help) {
        Usage(stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", program, TALVENOR_VERSION);
        return 0;
    }
    const bool report = options.stats || options.trackGiven;
    if (options.stats && !options.json)
        PrintStatsHeader(stdout);

    AccuracyPercentiles percentiles;
    bool allDone = true;
    for (const std::string &path : options.files) {
        File in(std::fopen(path.c_str(), "rb"));
        if (!in) {
            std::fprintf(stderr, "%s: %s: cannot open: %s\n", program, path.c_str(), std::strerror(errno));
            allDone = false;
            continue;
        }
        bool done;
        if (options.dump)
            done = Dump(path, in.get(), options.protocol, options.files.size() > 1);
        else if (report)
            done = Report(path, in.get(), options, percentiles);
        else
            done = Convert(path, in.get(), options.protocol);
        allDone = allDone && done;
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", program, std::strerror(errno));
        return ExitFailure;
    }
    return allDone ? 0 : ExitFailure;
}
