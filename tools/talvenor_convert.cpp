// talvenor-convert: batch work on recordings.
//
//   talvenor-convert --protocol binr|binr2 FILE...             write each FILE's side NMEA file
//   talvenor-convert --protocol P --dump FILE...              print "offset result" for every
//                                                             byte whose decoder result is not 0
//   talvenor-convert --protocol P --stats [...] FILE...       one row of accuracy figures per FILE
//   talvenor-convert --protocol P --to gpx|kml|csv FILE...    the accepted solutions as a track
//   talvenor-convert --protocol P --compare REF FILE...       one row of errors against a
//                                                             reference per FILE
//
// The side file is what playing FILE in the program writes: the same decoder
// and the same sentences in the same order. The figures and the track judge
// the solutions as the statistics window does.

#include "background_file.h"
#include "compare_row.h"
#include "convert_options.h"
#include "errors_csv.h"
#include "nmea_writer.h"
#include "output_name.h"
#include "recording_decode.h"
#include "reference_loading.h"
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
    // One format string: the %s of each synopsis takes one of the five program arguments at the
    // end, and a percent sign meant for the reader is written %%. A new synopsis needs its own
    // argument.
    std::fprintf(out,
                 "Usage: %s --protocol binr|binr2 FILE...\n"
                 "       %s --protocol binr|binr2|nmea --dump FILE...\n"
                 "       %s --protocol binr|binr2|nmea --stats [--ref LAT,LON,H] [--max-hdop X]\n"
                 "                 [--max-vdop X] [--diff] [--3d] [--json] FILE...\n"
                 "       %s --protocol binr|binr2|nmea --to gpx|kml|csv [filters] FILE...\n"
                 "       %s --protocol binr|binr2|nmea --compare REFERENCE [--ref-protocol Q]\n"
                 "                 [--max-gap SECONDS] [filters] [--json] [--to csv] FILE...\n"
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
                 "  --json           one JSON object per FILE instead of the table (--stats,\n"
                 "                   --compare)\n"
                 "  --to F           instead write the accepted solutions beside FILE as a\n"
                 "                   track: \"log.dat\" gives \"log.gpx\", \"log.kml\" or \"log.csv\";\n"
                 "                   heights above the geoid (sea level)\n"
                 "  --compare REFERENCE\n"
                 "                   instead print one row per FILE of its accepted solutions'\n"
                 "                   errors against REFERENCE, a recording or a CSV track\n"
                 "                   (time,latitude,longitude,height) of the true positions,\n"
                 "                   matched by UTC time: pairs, unmatched, the mean errors\n"
                 "                   east, north and up, CEP50, CEP95, 2DRMS, the 95 %% vertical\n"
                 "                   error, the rms along-track and cross-track errors (where\n"
                 "                   the reference moves faster than 0.2 m/s) and the largest\n"
                 "                   horizontal error, metres; heights above the geoid;\n"
                 "                   with --to csv, each pair's errors beside FILE\n"
                 "                   (\"log.dat\" gives \"log.errors.csv\")\n"
                 "  --ref-protocol Q the reference's protocol: binr, binr2, nmea or csv; else\n"
                 "                   by its extension (.dat, .b2, .nme, .csv)\n"
                 "  --max-gap S      reference epochs further apart than S seconds (default 2)\n"
                 "                   leave the solutions between them unmatched\n"
                 "  --max-hdop X, --max-vdop X\n"
                 "                   accept solutions up to these dilutions (0: no limit)\n"
                 "  --diff           accept differential solutions only\n"
                 "  --3d             accept three-dimensional solutions only\n"
                 "                   (estimated, manual and simulated NMEA fixes are never accepted)\n"
                 "  --help           this text\n"
                 "  --version        the program's version\n"
                 "\n"
                 "Exit status: 0 when every file was done, 2 when anything failed.\n",
                 program, program, program, program, program);
}

// The name for an output of `path`, said on stderr when it is not the
// output's own name; "" (with a message) when that name is the recording.
std::string ChooseOutput(const OutputNames &names, const std::string &path, const char *extension, const char *what,
                         const std::function<bool(const std::string &)> &holdsOwn)
{
    // Only chooses and reports; nothing is opened here. The caller opens the name and then passes
    // it to names.Made. An empty name makes the caller give up this output.
    const std::string name = names.Choose(path, extension, holdsOwn);
    // Worked out again because Choose returns just its pick: for log.b2 that may be log_n01.nme,
    // and the user is told that log.nme is kept.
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
    // The error is passed in because TrackWriter reports its own, while the other openings leave
    // theirs in errno.
    std::fprintf(stderr, "%s: %s: cannot create: %s\n", program, path.c_str(), std::strerror(error));
}

// Prints the results as they come, so those before a read error stay in the output. With several
// files a "# path" line parts them; for one file the output is just the "offset result" lines.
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

// Writes the side NMEA file. The steps are bound to an order: the name is chosen while the first
// chunk is still in hand, since the check of an earlier output compares against it; the file is
// opened and recorded in names; only then does decoding move on to later chunks. A read error
// leaves the file with what was decoded before it, and the result is false.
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
    // Made looks the file up by its path, so it must exist by now. Without this call a later
    // log.dat could choose the log.nme just made for log.b2.
    names.Made(side);
    auto input = std::make_unique<ReceiverInput>(protocol);
    auto sideFile = std::make_unique<ThreadedSideFile>(writer);
    const bool read =
        Decode(chunks, *input, [&](uint64_t, const InputFrame &frame) { sideFile->Take(*input, frame); });
    // Finish runs after a read error too, and before Close, so that the writer is not closed under
    // sentences still on their way to it.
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
    // The folder is dropped: "dir/log.dat" gives "log.dat". The same name goes to the check of an
    // earlier track and to the writer of the new one, so that a rerun knows its own output.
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
    // A failed track ends the file only when no figures are wanted. With --stats the pass goes on
    // without it, and done keeps the failure for the exit status.
    if (!done && !options.stats)
        return false;
    auto stream = std::make_unique<ReceiverStream>(options.protocol, false);
    // Positions are kept only for --stats, whose percentiles need them all at once; a plain --to
    // run holds none in memory. The report gets the track's address, so track must outlive it, as
    // the order of declaration ensures.
    auto report = std::make_unique<SolutionReport>(options.filters, options.stats,
                                                   track.IsOpen() ? &track : nullptr);
    const bool read = Decode(chunks, *stream, [&](uint64_t, const InputFrame &, const ReceiverUpdate &update) {
        report->Take(update);
    });
    if (!read) {
        ReportReadError(path);
        done = false;
    }
    // The track is closed explicitly so that an error in its last writes is reported and counts in
    // done.
    if (!track.Close()) {
        std::fprintf(stderr, "%s: %s: write error: %s\n", program, trackPath.c_str(), std::strerror(track.Error()));
        done = false;
    }
    if (!options.stats)
        return done;
    StatsRow row;
    const std::optional<GeodeticPoint> reference =
        options.referenceGiven ? std::optional(options.reference) : std::nullopt;
    // With a position lost, the percentiles would describe only part of the solutions, so no row
    // is printed at all. MakeStatsRow fails only when Measure does.
    if (report->PositionsLost() ||
        !MakeStatsRow(path, report->Tracker(), report->Positions(), reference, percentiles, row)) {
        std::fprintf(stderr, "%s: %s: not enough memory for the figures\n", program, path.c_str());
        return false;
    }
    // A row is printed even when the read or the track failed: it covers the solutions up to the
    // error, and done tells of the failure.
    if (options.json)
        PrintStatsJson(stdout, row);
    else
        PrintStatsRow(stdout, row);
    return done;
}

// --compare: the errors of the file's solutions against the reference, and
// with --to csv the errors file.
bool Compare(const std::string &path, RecordingChunks &chunks, const ConvertOptions &options,
             const ReferenceTrack &reference, OutputNames &names)
{
    File errors;
    std::string errorsPath;
    bool done = true;
    // The errors file and the figures are independent: when the file cannot be made, done turns
    // false, errors stays null and the comparison still runs to its row.
    if (options.trackGiven) {
        // HoldsErrorsCsv knows an errors file by its head, not by its recording, so it is names
        // that keeps log.b2 and log.dat of one run from sharing log.errors.csv.
        errorsPath = ChooseOutput(names, path, "errors.csv", "errors file",
                                  [](const std::string &name) { return HoldsErrorsCsv(name.c_str()); });
        if (!errorsPath.empty())
            errors.reset(OpenRegularStream(errorsPath.c_str()));
        if (!errorsPath.empty() && !errors)
            ReportCannotCreate(errorsPath, errno);
        if (errors)
            names.Made(errorsPath);
        done = errors != nullptr;
    }
    TrackText line;
    // Writes the line in hand and empties it. Without an errors file the text is still built and
    // then dropped, so the code below needs no second case.
    auto write = [&] {
        if (errors)
            std::fwrite(line.view().data(), 1, line.view().size(), errors.get());
        line.Clear();
    };
    ErrorsCsvHead(line);
    write();

    auto stream = std::make_unique<ReceiverStream>(options.protocol, false);
    ReferenceComparison comparison(reference, options.filters, options.maxGapS);
    const bool read = Decode(chunks, *stream, [&](uint64_t, const InputFrame &, const ReceiverUpdate &update) {
        if (!(update.changes & ReceiverState::SolutionChanged))
            return;
        PairError error;
        const int result = comparison.Take(update.solution, error);
        // Other results have no errors to write. A NoMemory pair gets its line too, since the
        // errors file does not depend on what the comparison could store; the figures are refused
        // further down.
        if (result == ReferenceComparison::Paired || result == ReferenceComparison::NoMemory) {
            ErrorsCsvLine(line, error);
            write();
        }
    });
    if (!read) {
        ReportReadError(path);
        done = false;
    }
    // ferror catches a write that failed on the way, fclose one that fails with the last buffered
    // bytes. release() takes the stream out of errors first, so that it is not closed twice.
    if (errors && (std::ferror(errors.get()) || std::fclose(errors.release()) != 0)) {
        std::fprintf(stderr, "%s: %s: write error: %s\n", program, errorsPath.c_str(), std::strerror(errno));
        done = false;
    }
    ComparisonFigures figures;
    if (comparison.ErrorsLost() || !comparison.Measure(figures)) {
        std::fprintf(stderr, "%s: %s: not enough memory for the figures\n", program, path.c_str());
        return false;
    }
    PrintCompareRow(stdout, path, figures, options.json);
    return done;
}

} // namespace

// Parses the options, loads what the files share, then takes each file through one of four jobs.
// Bad options and an unusable reference end the run before any recording is opened; after that a
// failing file is reported and the next one is taken, with allDone carrying the failure to the
// exit status.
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
    // --compare with --to csv sets trackGiven as well, so report can be true in a comparison; the
    // choice in the loop must ask for compare first.
    const bool report = options.stats || options.trackGiven;
    // The header comes once, before the first file, even if no file then yields a row.
    if (options.stats && !options.json)
        PrintStatsHeader(stdout);
    ReferenceTrack reference;
    if (options.compare) {
        const std::string error = LoadReference(options.compareWith, reference);
        if (!error.empty()) {
            std::fprintf(stderr, "%s: %s: %s\n", program, options.compareWith.path.c_str(), error.c_str());
            return ExitFailure;
        }
        if (reference.Count() == 0)
            std::fprintf(stderr, "%s: %s: no valid position with a UTC time; every solution is unmatched\n",
                         program, options.compareWith.path.c_str());
        if (!options.json)
            PrintCompareHeader(stdout);
    }

    // Both live across the loop: percentiles is lent to the files in turn, and names must know the
    // outputs of earlier files to keep later ones away from them.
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
        // Next also returns false for an empty file, so Failed decides: an empty recording goes on
        // and gets its output, such as a row of zero counts.
        chunks.Next();
        if (chunks.Failed()) {
            ReportReadError(path);
            allDone = false;
            continue;
        }
        bool done;
        // Dump goes before the other jobs, and Convert is what remains when no other was asked
        // for. Each starts from the chunk read above.
        if (options.dump)
            done = Dump(path, chunks, options.protocol, options.files.size() > 1);
        else if (options.compare)
            done = Compare(path, chunks, options, reference, names);
        else if (report)
            done = Report(path, chunks, options, names, percentiles);
        else
            done = Convert(path, chunks, options.protocol, names);
        allDone = allDone && done;
    }
    // Rows may wait in stdout's buffer, so a full disk may show only at this flush; the run then
    // fails even if each file was done.
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", program, std::strerror(errno));
        return ExitFailure;
    }
    return allDone ? 0 : ExitFailure;
}
