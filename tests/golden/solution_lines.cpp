// Prints one line per solution of a recording, decoded as the program decodes
// it (ReceiverStream, its updates), so that the golden test pins what every
// window and figure is given:
//
//   solution_lines nmea|binr|binr2 FILE
//
// Tab-separated under a header; "-" for what the solution does not give.

#include "recording_decode.h"
#include "receiver_stream.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>

namespace {

// There is no default label, so a compiler that checks enum switches can point out a source added
// without a name.
const char *SourceName(SolutionSource source)
{
    switch (source) {
    case SolutionSource::Binr: return "binr";
    case SolutionSource::Binr2: return "binr2";
    case SolutionSource::NmeaGns: return "gns";
    case SolutionSource::NmeaGga: return "gga";
    case SolutionSource::NmeaRmc: return "rmc";
    case SolutionSource::None: break;
    }
    return "none";
}

// The names are indexed by the numeric value of the fix, 0 to 10, so they must stay in the order
// of FixKind and grow with it.
const char *FixName(FixKind fix)
{
    static const char *const names[] = {"none", "2d",  "3d",     "corr", "rtk",    "float",
                                        "pps",  "est", "manual", "sim",  "unknown"};
    return names[size_t(fix)];
}

// Date and time are known independently of each other, and each unknown one prints its own "-" to
// keep the columns aligned. The date opens the line and therefore has no tab before it.
void PrintTime(const SolutionTime &time)
{
    if (time.utcDateKnown) {
        const CivilDate date = CivilDateOf(time.utcDay);
        std::printf("%04" PRId32 "-%02" PRId32 "-%02" PRId32, date.year, date.month, date.day);
    } else {
        std::printf("-");
    }
    if (time.utcTimeKnown) {
        // For example, 45296789 ms gives 12:34:56.789.
        const int32_t ms = time.utcMsOfDay;
        std::printf("\t%02" PRId32 ":%02" PRId32 ":%02" PRId32 ".%03" PRId32, ms / 3600000, ms / 60000 % 60,
                    ms / 1000 % 60, ms % 1000);
    } else {
        std::printf("\t-");
    }
}

// "\t" and the value with `decimals`, or "\t-" when not given.
void PrintValue(bool given, double value, int decimals)
{
    if (given)
        std::printf("\t%.*f", decimals, value);
    else
        std::printf("\t-");
}

void PrintCount(bool given, int count)
{
    if (given)
        std::printf("\t%d", count);
    else
        std::printf("\t-");
}

// The order of the fields must match the header that main prints. Speed, course and the GPS and
// GLONASS counts have no flag checked here, so they print a value in every line.
void PrintSolution(const Solution &s)
{
    constexpr double degrees = 180 / std::numbers::pi;
    PrintTime(s.time);
    std::printf("\t%s\t%s\t%d\t%d\t%d\t%.9f\t%.9f", SourceName(s.source), FixName(s.fix), int(s.dimension),
                int(s.differential), int(s.anomaly), s.latitude * degrees, s.longitude * degrees);
    PrintValue(s.heightGiven, s.height, 3);
    PrintValue(s.geoidSeparationGiven, s.geoidSeparation, 3);
    PrintValue(s.hdopGiven, s.hdop, 2);
    PrintValue(s.vdopGiven, s.vdop, 2);
    PrintValue(s.pdopGiven, s.pdop, 2);
    PrintValue(true, s.speed, 3);
    PrintValue(true, s.course, 2);
    PrintCount(true, s.usedGps);
    PrintCount(true, s.usedGlonass);
    PrintCount(s.usedGalileoGiven, s.usedGalileo);
    PrintCount(s.usedBeidouGiven, s.usedBeidou);
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    // The index of the matching name is cast to Protocol below, so the names must stand in the
    // order of that enum's values.
    const char *const names[] = {"nmea", "binr", "binr2"};
    int protocol = -1;
    // The loop checks argc first, so argv[1] is compared only when both arguments are there. A
    // wrong count, an unknown protocol and a file that does not open all end in the usage line and
    // status 2.
    for (int i = 0; argc == 3 && i < 3; ++i)
        if (std::strcmp(argv[1], names[i]) == 0)
            protocol = i;
    FILE *in = protocol < 0 ? nullptr : std::fopen(argv[2], "rb");
    if (!in) {
        std::fprintf(stderr, "usage: solution_lines nmea|binr|binr2 FILE\n");
        return 2;
    }
    std::printf("date\ttime\tsource\tfix\tdim\tdiff\tanomaly\tlat\tlon\theight\tgeoid\thdop\tvdop\tpdop\tspeed\t"
                "course\tgps\tglonass\tgalileo\tbeidou\n");
    RecordingChunks chunks(in);
    chunks.Next();
    auto stream = std::make_unique<ReceiverStream>(Protocol(protocol), false);
    const bool read = Decode(chunks, *stream, [](uint64_t, const InputFrame &, const ReceiverUpdate &update) {
        // The changes are bit flags, and an update without this one prints nothing, so the lines
        // follow the solutions and not the frames.
        if (update.changes & ReceiverState::SolutionChanged)
            PrintSolution(update.solution);
    });
    std::fclose(in);
    // Lines printed before a failed read stay in the output; only the status tells of the failure.
    return read ? 0 : 1;
}
