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
#include "output_name.h"
#include "recording_decode.h"
#include "regular_file.h"
#include "side_file_check.h"
#include "solution_report.h"
#include "stats_row.h"
#include "threaded_side_file.h"
#include "track_file_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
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
                 "first \".\", then \"nme\" (\"log.dat\" gives \"log.nme\"). A file there that\n"
                 "is not this program's output of FILE (an NMEA recording, say) is kept, and\n"
                 "the output goes to the first numbered name that is free or holds it\n"
                 "(\"log_n01.nme\", ...); so do tracks.\n"
                 "\n"
                 "  --protocol P     the protocol of the recordings: binr, binr2 or nmea\n"
                 "  --dump           instead print one line per byte whose decoder result is\n"
                 "                   not 0: its offset in the file and the result (\"1234 136\");\n"
                 "                   what nmea does without --stats or --to\n"
                 "  --stats          instead print one row per FILE: all solutions, accepted,\n"
                 "                   availability (%%), mean latitude, longitude (degrees) and\n"
                 "                   height, rms2D, rmsH, CEP50, CEP95, 2DRMS and the 95 %%\n"
                 "                   vertical error (metres) about the mean; heights as the\n"
                 "                   recording gives them (BINR2: above the ellipsoid), of the\n"
                 "                   solutions that have one (RMC alone has none)\n"
                 "  --ref LAT,LON,H  the figures about this point (degrees, degrees, metres)\n"
                 "  --json           one JSON object per FILE instead of the table\n"
                 "  --to F           instead write the accepted solutions beside FILE as a\n"
                 "                   track: \"log.dat\" gives \"log.gpx\", \"log.kml\" or \"log.csv\";\n"
                 "                   heights above the geoid (sea level)\n"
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

// The name for an output of `path`, said on stderr when it is not the
// output's own name; "" (with a message) when that name is the recording.
std::string ChooseOutput(const OutputNames &names, const std::string &path, const char *extension, const char *what,
                         const std::function<bool(const std::string &)> &holdsOwn)
{
    const std::string name = names.Choose(path, extension, holdsOwn);
    const std::string own = OutputNameOf(path, extension);
    if (name.empty())
        std::fprintf(stderr, "%s: %s: the %s would be the recording itself; not written\n", program, path.c_str(),
                     what);
    else if (name != own)
        std::fprintf(stderr, "%s: %s: %s is kept; writing %s\n", program, path.c_str(), own.c_str(), name.c_str());
    return name;
}

void ReportReadError(const std::string &path)
{
    std::fprintf(stderr, "%s: %s: read error: %s\n", program, path.c_str(), std::strerror(errno));
}

void ReportCannotCreate(const std::string &path, int error)
{
    std::fprintf(stderr, "%s: %s: cannot create: %s\n", program, path.c_str(), std::strerror(error));
}

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

bool Dump(const std::string &path, RecordingChunks &chunks, Protocol protocol, bool several)
{
    if (several)
        std::printf("# %s\n", path.c_str());
    auto input = std::make_unique<ReceiverInput>(protocol);
    const bool read = Decode(chunks, *input, [](uint64_t offset, const InputFrame &frame) {
        std::printf("%llu %d\n", (unsigned long long)offset, frame.result);
    });
    if (!read)
        ReportReadError(path);
    return read;
}

// The first chunk is all the check of an earlier side file reads.
static_assert(RecordingChunks::ChunkSize >= SideFileHeadSize);

bool Convert(const std::string &path, RecordingChunks &chunks, Protocol protocol, OutputNames &names)
{
    const std::string side = ChooseOutput(names, path, "nme", "side NMEA file", [&](const std::string &name) {
        return HoldsConversionOfHead(name.c_str(), chunks.Data(), chunks.Size(), protocol);
    });
    if (side.empty())
        return false;
    NmeaWriter writer;
    FILE *stream = OpenBackgroundFile(side.c_str());
    // Each message's sentences straight to the writing thread's buffer.
    if (stream)
        std::setvbuf(stream, nullptr, _IONBF, 0);
    if (!writer.Adopt(stream)) {
        ReportCannotCreate(side, errno);
        return false;
    }
    names.Made(side);
    auto input = std::make_unique<ReceiverInput>(protocol);
    auto sideFile = std::make_unique<ThreadedSideFile>(writer);
    const bool read =
        Decode(chunks, *input, [&](uint64_t, const InputFrame &frame) { sideFile->Take(*input, frame); });
    sideFile->Finish();
    if (!read)
        ReportReadError(path);
    if (!writer.Close()) {
        std::fprintf(stderr, "%s: %s: write error: %s\n", program, side.c_str(), std::strerror(writer.Error()));
        return false;
    }
    return read;
}

// Opens the track of `path` when one is asked for; a track that cannot be
// written fails the file, but the figures are still made.
bool OpenTrack(const std::string &path, const ConvertOptions &options, OutputNames &names, TrackWriter &track,
               std::string &trackPath)
{
    if (!options.trackGiven)
        return true;
    const size_t slash = path.rfind('/');
    const std::string recordingName = path.substr(slash == std::string::npos ? 0 : slash + 1);
    trackPath = ChooseOutput(names, path, TrackExtension(options.track), "track file", [&](const std::string &name) {
        return HoldsTrackOf(name.c_str(), options.track, recordingName);
    });
    if (trackPath.empty())
        return false;
    if (!track.Adopt(OpenRegularStream(trackPath.c_str()), options.track, recordingName)) {
        ReportCannotCreate(trackPath, track.Error());
        return false;
    }
    names.Made(trackPath);
    return true;
}

// --stats and --to: one pass over the solutions of the file.
bool Report(const std::string &path, RecordingChunks &chunks, const ConvertOptions &options, OutputNames &names,
            AccuracyPercentiles &percentiles)
{
    TrackWriter track;
    std::string trackPath;
    bool done = OpenTrack(path, options, names, track, trackPath);
    if (!done && !options.stats)
        return false;
    auto stream = std::make_unique<ReceiverStream>(options.protocol, false);
    auto report = std::make_unique<SolutionReport>(options.filters, options.stats,
                                                   track.IsOpen() ? &track : nullptr);
    const bool read = Decode(chunks, *stream, [&](uint64_t, const InputFrame &, const ReceiverUpdate &update) {
        report->Take(update);
    });
    if (!read) {
        ReportReadError(path);
        done = false;
    }
    if (!track.Close()) {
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
    OutputNames names;
    bool allDone = true;
    for (const std::string &path : options.files) {
        File in(std::fopen(path.c_str(), "rb"));
        if (!in) {
            std::fprintf(stderr, "%s: %s: cannot open: %s\n", program, path.c_str(), std::strerror(errno));
            allDone = false;
            continue;
        }
        // Nothing is made for a file that cannot be read (a folder, say).
        RecordingChunks chunks(in.get());
        chunks.Next();
        if (chunks.Failed()) {
            ReportReadError(path);
            allDone = false;
            continue;
        }
        bool done;
        if (options.dump)
            done = Dump(path, chunks, options.protocol, options.files.size() > 1);
        else if (report)
            done = Report(path, chunks, options, names, percentiles);
        else
            done = Convert(path, chunks, options.protocol, names);
        allDone = allDone && done;
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", program, std::strerror(errno));
        return ExitFailure;
    }
    return allDone ? 0 : ExitFailure;
}
