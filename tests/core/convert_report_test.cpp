// talvenor-convert --stats and --to against the program's own judgement of
// the same recordings: every byte through the decoder, the messages the
// recorder's dispatch takes into a ReceiverState, each new solution through
// an AccuracyTracker with the same filters. Also the track files beside the
// recordings, and the option errors.

#include "accuracy_percentiles.h"
#include "accuracy_tracker.h"
#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "convert_tool_fixture.h"
#include "needs_tool.h"
#include "nmea_reader.h"
#include "receiver_protocol.h"
#include "receiver_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

const std::string kDemo = TALVENOR_DEMO_DIR;
const std::string kGolden = std::string(TALVENOR_TEST_SOURCE_DIR) + "/golden";
const std::string kLogs = std::string(TALVENOR_TEST_SOURCE_DIR) + "/data/nmea";
// Degrees in a radian: multiplying turns the program's radians into the tool's degrees, dividing
// turns them back.
constexpr double kDegrees = 180 / std::numbers::pi;

// What the program's own classes make of one recording, for comparison with the row that the tool
// prints.
struct Judged {
    int32_t all = 0;
    int32_t accepted = 0;
    PositionFigures mean;
    PercentileFigures percentiles;
};

// The recording played through the program's state and statistics.
Judged JudgeAsTheProgram(const std::string &path, Protocol protocol, const SolutionFilters &filters,
                         const std::optional<GeodeticPoint> &reference)
{
    // Binary mode keeps the bytes as recorded. An unreadable file gives an empty string, which the
    // check below reports with its path.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_FALSE(bytes.empty()) << path;
    auto binr = std::make_unique<BinrDecoder>();
    auto binr2 = std::make_unique<Binr2Decoder>();
    auto nmea = std::make_unique<NmeaReader>();
    auto state = std::make_unique<ReceiverState>();
    AccuracyTracker tracker;
    // Set before the first byte, because each solution is judged at the moment it is taken.
    tracker.filters = filters;
    std::vector<GeodeticPoint> positions;
    for (const char c : bytes) {
        // A plain char can be negative, so the conversion keeps bytes from 0x80 up as 128 to 255
        // for the decoders.
        const uint8_t b = uint8_t(c);
        uint32_t changes = 0;
        if (protocol == Protocol::Nmea) {
            // Any complete sentence goes to the state, which decides for itself what it changes.
            // The two binary branches pass on only the satellite list and the position message.
            const int r = nmea->PushByte(b);
            if (r != NmeaNothing && r != NmeaDropped)
                changes = state->TakeNmea(*nmea, r);
        } else if (protocol == Protocol::Binr) {
            const int r = binr->PushByte(b);
            if (r == BinrSatelliteList::Id || r == BinrPvtVector::Id)
                changes = state->TakeBinr(*binr, r);
        } else {
            // Only the low byte of the result is compared with the message identifiers.
            const int r = binr2->PushByte(b) & 0xFF;
            if (r == Binr2Pvt::Id || r == Binr2SatelliteList::Id)
                changes = state->TakeBinr2(*binr2, r);
        }
        // The order matters: Take runs only when the message brought a new solution, otherwise the
        // same solution would be counted again with each satellite list. It returns true for an
        // accepted solution, and only those are kept for the percentiles.
        if ((changes & ReceiverState::SolutionChanged) && tracker.Take(state->Newest()))
            positions.push_back({state->Newest().latitude, state->Newest().longitude, state->Newest().HeightOrNone()});
    }
    Judged j;
    j.all = tracker.All();
    j.accepted = tracker.Accepted();
    j.mean = tracker.Figures();
    // Without a reference the errors are measured from the mean position, which is known only
    // after the last byte. That is why the positions are collected first and measured in a second
    // step.
    const GeodeticPoint centre =
        reference.value_or(GeodeticPoint{j.mean.meanLatitude, j.mean.meanLongitude, j.mean.meanHeight});
    AccuracyPercentiles percentiles;
    EXPECT_TRUE(percentiles.Measure(positions.data(), int32_t(positions.size()), centre, j.percentiles));
    return j;
}

// The value of `key` in a one-line JSON object of numbers; NaN for null.
double JsonNumber(const std::string &json, const std::string &key)
{
    // The quotes and the colon are part of the search, so a key is not found inside a longer one.
    const size_t at = json.find("\"" + key + "\":");
    EXPECT_NE(at, std::string::npos) << key << " missing in " << json;
    // The failure is already noted. NaN makes the caller's comparison fail as well, instead of
    // reading from a wrong place.
    if (at == std::string::npos)
        return NAN;
    // The 3 stands for the two quotes and the colon: for the key all, the value starts six
    // characters after the match. The number ends by itself at the next comma or brace.
    const char *value = json.c_str() + at + key.size() + 3;
    return std::strncmp(value, "null", 4) == 0 ? NAN : std::strtod(value, nullptr);
}

// One recording judged twice. The options go to the tool and the filters and reference go to
// JudgeAsTheProgram, so both must describe the same settings, or the case compares two different
// questions.
struct StatsCase {
    const char *name;
    std::string path;
    Protocol protocol;
    const char *options;
    SolutionFilters filters;
    // In radians, with the height in metres; empty when the figures are taken about the mean
    // position.
    std::optional<GeodeticPoint> reference;
};

void PrintTo(const StatsCase &c, std::ostream *os) { *os << c.name; }

const char *ProtocolName(Protocol p) { return p == Protocol::Nmea ? "nmea" : p == Protocol::Binr ? "binr" : "binr2"; }

// Joins the fixture that runs the tool in its own directory with the table of cases below.
class StatsAgainstProgram : public ConvertTool, public testing::WithParamInterface<StatsCase> {};

TEST_P(StatsAgainstProgram, RowHoldsTheProgramsFigures)
{
    const StatsCase &c = GetParam();
    // The quotes keep a path with spaces as one argument.
    const ToolRun run = Convert(std::string("--protocol ") + ProtocolName(c.protocol) + " --stats --json " +
                                c.options + " '" + c.path + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const Judged expected = JudgeAsTheProgram(c.path, c.protocol, c.filters, c.reference);
    // Guards the division for the availability below, and makes sure that the recording gave
    // solutions at all.
    ASSERT_GT(expected.all, 0);
    const std::string &json = run.out;
    EXPECT_EQ(JsonNumber(json, "all"), expected.all) << json;
    EXPECT_EQ(JsonNumber(json, "accepted"), expected.accepted) << json;
    // If a filter rejected nothing, the case would pass even with a tool that ignores the option.
    // The observation filter is left out of the condition because it is on in all cases.
    if (c.filters.maxHdop > 0 || c.filters.maxVdop > 0 || c.filters.differentialOnly || c.filters.threeDOnly) {
        EXPECT_LT(expected.accepted, expected.all) << "the filters must reject something for the case to count";
    }
    // Half a unit of the second decimal, the precision of the printed percentage.
    EXPECT_NEAR(JsonNumber(json, "availability"), 100.0 * expected.accepted / expected.all, 0.005);
    // With nothing accepted there is no position to measure, so the tool has to write null and the
    // remaining figures have nothing to be compared with.
    if (expected.accepted == 0) {
        EXPECT_TRUE(std::isnan(JsonNumber(json, "cep50"))) << json;
        return;
    }
    // The tolerance is in degrees: 5e-10 of latitude is less than a tenth of a millimetre on the
    // ground. The heights and errors below allow half a millimetre.
    EXPECT_NEAR(JsonNumber(json, "lat"), expected.mean.meanLatitude * kDegrees, 5e-10);
    EXPECT_NEAR(JsonNumber(json, "lon"), expected.mean.meanLongitude * kDegrees, 5e-10);
    EXPECT_NEAR(JsonNumber(json, "height"), expected.mean.meanHeight, 5e-4);
    const PercentileFigures &p = expected.percentiles;
    // With a reference, the RMS is the distance from that point, offset included. Without one it
    // is the scatter about the mean, which the tracker has already worked out. The same choice is
    // made for the vertical figure.
    EXPECT_NEAR(JsonNumber(json, "rms2d"), c.reference ? p.rmsHorizontal : expected.mean.rms2D, 5e-4);
    EXPECT_NEAR(JsonNumber(json, "rmsh"), c.reference ? p.rmsVertical : expected.mean.rmsH, 5e-4);
    EXPECT_NEAR(JsonNumber(json, "cep50"), p.cep50, 5e-4);
    EXPECT_NEAR(JsonNumber(json, "cep95"), p.cep95, 5e-4);
    EXPECT_NEAR(JsonNumber(json, "drms2"), p.drms2, 5e-4);
    EXPECT_NEAR(JsonNumber(json, "v95"), p.vertical95, 5e-4);
}

// OBS stays on, as the statistics window starts.
SolutionFilters Filters(float hdop, float vdop, bool diff, bool threeD) { return {hdop, vdop, diff, true, threeD}; }

// Must stay the same point as the --ref text of the demo_binr2_reference case, which gives it in
// degrees.
const GeodeticPoint kReference{51.4779 / kDegrees, -0.0015 / kDegrees, 90};

// A limit of 0 in Filters means no limit, to match a case whose options do not name it. The two
// limits of demo_nmea_dops are written once with a space and once with an equals sign, so both
// spellings are covered. The damaged recordings check that tool and program lose the same
// solutions.
INSTANTIATE_TEST_SUITE_P(
    Recordings, StatsAgainstProgram,
    testing::Values(
        StatsCase{"demo_nmea", kDemo + "/demo.nme", Protocol::Nmea, "", Filters(0, 0, false, false), {}},
        StatsCase{"demo_nmea_dops", kDemo + "/demo.nme", Protocol::Nmea, "--max-hdop 0.8 --max-vdop=1.2",
                  Filters(0.8f, 1.2f, false, false), {}},
        StatsCase{"demo_binr_hdop", kDemo + "/demo.dat", Protocol::Binr, "--max-hdop 0.8",
                  Filters(0.8f, 0, false, false), {}},
        StatsCase{"demo_binr2_reference", kDemo + "/demo.b2", Protocol::Binr2,
                  "--max-vdop 1.1 --3d --ref 51.4779,-0.0015,90", Filters(0, 1.1f, false, true), kReference},
        StatsCase{"damaged_binr", kGolden + "/binr/binr_damaged.dat", Protocol::Binr, "",
                  Filters(0, 0, false, false), {}},
        StatsCase{"damaged_binr2_diff", kGolden + "/binr2/binr2_damaged.b2", Protocol::Binr2, "--diff",
                  Filters(0, 0, true, false), {}},
        StatsCase{"furuno_nmea_diff", kLogs + "/gpsd_furuno_gl_ga.nmea", Protocol::Nmea, "--diff",
                  Filters(0, 0, true, false), {}},
        StatsCase{"glonass_nmea_3d_hdop", kLogs + "/gpsd_glonass-mouse-2009.nmea", Protocol::Nmea,
                  "--3d --max-hdop 1.5", Filters(1.5f, 0, false, true), {}}),
    [](const testing::TestParamInfo<StatsCase> &info) { return std::string(info.param.name); });

// Many files in one call: the table's header once, a row per file in order,
// and a file that cannot be read fails alone.
TEST_F(ConvertTool, StatsTableOverManyFiles)
{
    // The missing file stands between two good ones, so the second row proves that the tool went
    // on after the failure. The status is still 2, although two rows were written.
    const ToolRun run = Convert("--protocol binr2 --stats '" + kDemo + "/demo.b2' missing.b2 '" + kGolden +
                                "/binr2/binr2_sim.b2'");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("missing.b2"), std::string::npos) << run.err;
    std::istringstream lines(run.out);
    std::string header, first, second, extra;
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, second);
    // There is no fourth line: the failed file leaves no row and the header is not repeated.
    EXPECT_FALSE(std::getline(lines, extra)) << run.out;
    EXPECT_EQ(header, "file\tall\taccepted\tavailability\tlat\tlon\theight\trms2d\trmsh\tcep50\tcep95\tdrms2\tv95");
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(first.rfind(kDemo + "/demo.b2\t300\t300\t100.00\t51.47", 0), 0u) << first;
    EXPECT_NE(second.find("binr2_sim.b2\t"), std::string::npos) << second;
    // Twelve tabs separate the 13 columns of the header.
    EXPECT_EQ(std::count(second.begin(), second.end(), '\t'), 12) << second;
}

// RMC before the first GGA gives solutions without a height: they count for
// the horizontal figures only (taken as 0 m they made the mean height 37.8 m
// and V95 37.8 m here). A log of RMC alone has no height figures.
TEST_F(ConvertTool, StatsLeaveOutSolutionsWithoutAHeight)
{
    const std::string rmc = "$GPRMC,010203.00,A,5546.12345,N,03732.50000,E,0.0,0.0,230394,,,A\r\n";
    std::string rmcFirst, rmcAlone;
    // Four solutions without a height, then 36 pairs of GGA and RMC. Each pair counts as one
    // solution, which gives the 40 accepted below.
    for (int i = 0; i < 4; ++i)
        rmcFirst += rmc;
    for (int i = 0; i < 36; ++i)
        rmcFirst += "$GPGGA,010203.00,5546.12345,N,03732.50000,E,1,08,0.9," + std::string(i % 2 ? "42.1" : "41.9") +
                    ",M,14.0,M,,\r\n" + rmc;
    for (int i = 0; i < 10; ++i)
        rmcAlone += rmc;
    Write("first.nme", ByteStream(rmcFirst.begin(), rmcFirst.end()));
    Write("alone.nme", ByteStream(rmcAlone.begin(), rmcAlone.end()));
    const ToolRun run = Convert("--protocol nmea --stats --json first.nme alone.nme");
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string first, alone;
    std::getline(lines, first);
    std::getline(lines, alone);
    EXPECT_EQ(JsonNumber(first, "accepted"), 40) << first;
    // The heights are 18 times 41.9 and 18 times 42.1, so the mean is 42.0 and each lies 0.1 away
    // from it. Four more heights of 0 would pull the mean down to 36 * 42 / 40 = 37.8.
    EXPECT_NEAR(JsonNumber(first, "height"), 42.0, 5e-4) << first;
    EXPECT_NEAR(JsonNumber(first, "v95"), 0.1, 5e-4) << first;
    EXPECT_EQ(JsonNumber(alone, "accepted"), 10) << alone;
    // All ten positions are equal, so the horizontal scatter is a real zero, while the height
    // figures below must be null and not 0.
    EXPECT_EQ(JsonNumber(alone, "rms2d"), 0) << alone;
    for (const char *key : {"height", "rmsh", "v95"})
        EXPECT_TRUE(std::isnan(JsonNumber(alone, key))) << key << " in " << alone;
}

// The track holds the accepted solutions, beside each file, never over it.
TEST_F(ConvertTool, TrackBesideEachFile)
{
    std::ifstream demo(kDemo + "/demo.nme", std::ios::binary);
    const std::string nmea((std::istreambuf_iterator<char>(demo)), {});
    // The same recording under three names: one with two dots, one without an extension, and one
    // whose track would have its own name.
    Write("run.1.nme", ByteStream(nmea.begin(), nmea.end()));
    Write("plain", ByteStream(nmea.begin(), nmea.end()));
    Write("own.csv", ByteStream(nmea.begin(), nmea.end()));
    const ToolRun run = Convert("--protocol nmea --to csv --max-hdop 0.8 run.1.nme plain own.csv");
    // One refused file sets the status to 2, while the tracks of the other two are still written
    // and read below.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("own.csv: the track file would be the recording itself"), std::string::npos) << run.err;
    EXPECT_EQ(Read("own.csv"), nmea) << "the input stays as it was";

    // A separate run with the same filter tells how many rows each track must have.
    const ToolRun stats = Convert("--protocol nmea --stats --json --max-hdop 0.8 run.1.nme");
    const double accepted = JsonNumber(stats.out, "accepted");
    for (const char *name : {"run.csv", "plain.csv"}) {
        std::istringstream csv(Read(name));
        std::string line;
        std::getline(csv, line);
        EXPECT_EQ(line, "time,latitude,longitude,height,fix,hdop,vdop,satellites,geoid_separation");
        int rows = 0;
        while (std::getline(csv, line)) {
            ++rows;
            // The text searched for is four characters long and ends just before the hdop column,
            // so the number read is the dilution of that row.
            const double hdop = std::strtod(line.substr(line.find(",3d,") + 4).c_str(), nullptr);
            EXPECT_LE(hdop, 0.8) << line;
        }
        EXPECT_EQ(rows, accepted) << name;
    }
}

// Tracks give heights above the geoid whatever the protocol: the three demos
// of one simulated drive agree in height (BINR2's track lay 47 m above the
// others, its heights above the ellipsoid). The geoid separation is the last
// column where the receiver states one: GGA and BINR2 do, BINR does not.
TEST_F(ConvertTool, DemoTracksGiveHeightsAboveTheGeoid)
{
    struct Track {
        std::vector<double> heights;
        std::vector<std::string> separations;
    };
    // Converts one demo and returns the height and geoid separation of each point as written in
    // the track.
    auto track = [&](const char *protocol, const char *file) {
        // The three demos differ only in their extension and would all write demo.csv, so each
        // protocol gets a directory of its own.
        std::filesystem::create_directory(dir / protocol);
        std::filesystem::copy_file(kDemo + "/" + file, dir / protocol / file);
        const ToolRun run = Convert(std::string("--protocol ") + protocol + " --to csv " + protocol + "/" + file);
        EXPECT_EQ(run.status, 0) << run.err;
        std::istringstream csv(Read(std::string(protocol) + "/demo.csv"));
        Track t;
        std::string line;
        std::getline(csv, line);
        while (std::getline(csv, line)) {
            std::vector<std::string> fields;
            // Splitting drops an empty cell at the end of the line. The added comma closes the
            // last cell, so BINR's empty separation still counts as the ninth field.
            std::istringstream cells(line + ",");
            for (std::string field; std::getline(cells, field, ',');)
                fields.push_back(field);
            EXPECT_EQ(fields.size(), 9u) << line;
            // The check above does not stop the lambda, so the ninth field is read only if it is
            // there.
            if (fields.size() == 9) {
                t.heights.push_back(std::strtod(fields[3].c_str(), nullptr));
                t.separations.push_back(fields[8]);
            }
        }
        return t;
    };
    const Track nmea = track("nmea", "demo.nme");
    // Stops the test before the first point is read from an empty track.
    ASSERT_EQ(nmea.heights.size(), 300u);
    EXPECT_NEAR(nmea.heights[0], 45.11, 5e-4);
    EXPECT_EQ(nmea.separations[0], "47.000");
    for (const auto &[protocol, file, separation] :
         {std::tuple{"binr", "demo.dat", ""}, std::tuple{"binr2", "demo.b2", "47.000"}}) {
        // Names the protocol in failures, including those raised inside the lambda.
        SCOPED_TRACE(protocol);
        const Track other = track(protocol, file);
        // Equal lengths are required before points are compared by index.
        ASSERT_EQ(other.heights.size(), nmea.heights.size());
        for (size_t i = 0; i < nmea.heights.size(); ++i) {
            // Six millimetres leave room for rounding, but not for a height of the wrong kind.
            EXPECT_NEAR(other.heights[i], nmea.heights[i], 0.006) << "point " << i;
            EXPECT_EQ(other.separations[i], separation) << "point " << i;
        }
    }
}

TEST_F(ConvertTool, GpxOfTheNmeaDemoLoadsInGpsbabel)
{
    // The shell's status tells whether the program is installed. If it is not, the macro decides
    // between skipping and failing.
    if (std::system("command -v gpsbabel >/dev/null 2>&1") != 0)
        SKIP_OR_FAIL_IN_CI() << "gpsbabel is not installed: the GPX file is not read back";
    std::filesystem::copy_file(kDemo + "/demo.nme", dir / "demo.nme");
    // One call makes both the track file and the statistics, so the expected number of points
    // comes from the same run.
    const ToolRun run = Convert("--protocol nmea --to gpx --stats --json demo.nme");
    ASSERT_EQ(run.status, 0) << run.err;
    // The unicsv format writes one line per point below a header, so counting lines counts the
    // points that were read back.
    const ToolRun read = Run("gpsbabel -t -i gpx -f demo.gpx -o unicsv -F - | wc -l");
    EXPECT_EQ(std::atoi(read.out.c_str()), JsonNumber(run.out, "accepted") + 1) << "a header and one row per point";
}

struct OptionCase {
    const char *name;
    const char *arguments;
    // A part of the expected line, enough to tell this error from the others.
    const char *message;
};

void PrintTo(const OptionCase &c, std::ostream *os) { *os << c.name; }

class OptionErrors : public ConvertTool, public testing::WithParamInterface<OptionCase> {};

TEST_P(OptionErrors, OneLineAndExitTwo)
{
    // The recording exists, so the status of 2 comes from the options and not from a missing file.
    Write("a.nme", {'$', '\r', '\n'});
    const ToolRun run = Convert(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // Exactly one line end: no usage text and no second error follow the message.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    // Wrong options must be found before any conversion starts. Several cases ask for --to gpx,
    // and a late check would leave this file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.gpx"));
}

// The cases cover values of the wrong form, values out of range (latitude 91, longitude 180.5),
// options that need another one or exclude it, and names the tool does not know. In hdop_negative
// the -1 has to be taken as the value of --max-hdop and refused as such, not read as another
// option.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionErrors,
    testing::Values(
        OptionCase{"ref_two_numbers", "--protocol nmea --stats --ref 55.7,37.6 a.nme", "--ref takes LAT,LON,H"},
        OptionCase{"ref_not_a_number", "--protocol nmea --stats --ref 55.7,east,100 a.nme", "not '55.7,east,100'"},
        OptionCase{"ref_latitude_past_pole", "--protocol nmea --stats --ref=91,0,0 a.nme", "--ref takes"},
        OptionCase{"ref_longitude_out", "--protocol nmea --stats --ref 0,180.5,0 a.nme", "--ref takes"},
        OptionCase{"ref_without_value", "--protocol nmea --stats a.nme --ref", "option --ref needs a value"},
        OptionCase{"hdop_negative", "--protocol nmea --stats --max-hdop -1 a.nme", "--max-hdop takes a dilution"},
        OptionCase{"vdop_text", "--protocol nmea --stats --max-vdop 1.5x a.nme", "not '1.5x'"},
        OptionCase{"unknown_track_format", "--protocol nmea --to kmz a.nme", "unknown track format 'kmz'"},
        OptionCase{"filter_without_report", "--protocol binr --diff a.nme", "--diff goes with --stats or --to"},
        OptionCase{"json_without_stats", "--protocol nmea --to gpx --json a.nme", "--json goes with --stats"},
        OptionCase{"ref_without_stats", "--protocol nmea --to gpx --ref 1,2,3 a.nme", "--ref goes with --stats"},
        OptionCase{"dump_with_stats", "--protocol nmea --dump --to gpx a.nme", "--dump cannot go with"},
        OptionCase{"no_protocol", "--to gpx a.nme", "--protocol binr|binr2|nmea is required"},
        OptionCase{"compare_with_stats", "--protocol nmea --stats --compare r.csv a.nme", "cannot go with --stats"},
        OptionCase{"compare_to_gpx", "--protocol nmea --compare r.csv --to gpx a.nme", "with --to csv only"},
        OptionCase{"reference_of_no_known_kind", "--protocol nmea --compare r.txt a.nme", "give --ref-protocol"},
        OptionCase{"unknown_reference_protocol", "--protocol nmea --compare r --ref-protocol gpx a.nme",
                   "unknown reference protocol 'gpx'"},
        OptionCase{"max_gap_without_compare", "--protocol nmea --stats --max-gap 3 a.nme", "goes with --compare"},
        OptionCase{"max_gap_negative", "--protocol nmea --compare r.csv --max-gap -1 a.nme", "--max-gap takes"},
        OptionCase{"unknown_option", "--protocol nmea --stats --obs a.nme", "unknown option '--obs'"}),
    [](const testing::TestParamInfo<OptionCase> &info) { return std::string(info.param.name); });

} // namespace
