// talvenor-convert --compare against the simulated receiver's truth: every
// error it writes must be the solution's offset from the receiver's true
// position at that time, worked out here independently (earth-centred
// vectors turned into east, north and up), whether the reference is the
// truth as a CSV track or as a recording, at a lower rate than the receiver,
// and with gaps that leave the solutions across them unmatched.

#include "binr2_messages.h"
#include "binr_messages.h"
#include "convert_tool_fixture.h"
#include "earth_centred.h"
#include "nmea_messages.h"
#include "scenario.h"
#include "split_fields.h"
#include "truth_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <map>
#include <numbers>
#include <sstream>
#include <vector>

namespace {

constexpr double kRadians = std::numbers::pi / 180;
constexpr int64_t kStartMs = 1765800000000;

// "YYYY-MM-DDThh:mm:ss.sssZ" by the C library.
std::string IsoTime(int64_t unixMs)
{
    const time_t seconds = time_t(unixMs / 1000);
    tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(unixMs % 1000));
    return text;
}

// A recording of the simulated receiver in one protocol, as make_demo and a
// recorder write it.
ByteStream Record(Protocol protocol, const std::vector<SimEpoch> &epochs, const SimulatorOptions &options,
                  bool timeMessage = true)
{
    ByteStream out;
    for (const SimEpoch &e : epochs) {
        if (protocol == Protocol::Nmea) {
            NmeaText text;
            AppendNmeaEpoch(text, e, options);
            out.insert(out.end(), text.data(), text.data() + text.size());
        } else if (protocol == Protocol::Binr) {
            for (uint8_t id : {SimBinr::DopAndCounts, SimBinr::SolutionStatus, SimBinr::PvtVector, SimBinr::SatelliteList})
                AppendBinrEpochMessage(out, id, e);
        } else {
            for (uint8_t id : {SimBinr2::TimeInfo, SimBinr2::UsedSatellites, SimBinr2::Pvt})
                if (id != SimBinr2::TimeInfo || timeMessage)
                    AppendBinr2EpochMessage(out, id, e, options);
        }
    }
    return out;
}

std::vector<SimEpoch> Simulate(SimulatorOptions &options, double seconds)
{
    options.startUnixMs = kStartMs;
    Scenario scenario(options);
    std::vector<SimEpoch> epochs(size_t(std::llround(seconds * options.epochRateHz)));
    for (size_t i = 0; i < epochs.size(); ++i) {
        const double t = double(i) / options.epochRateHz;
        scenario.Compute(t, kStartMs + std::llround(t * 1000), epochs[i]);
    }
    return epochs;
}

// The reference epochs: the truth at `referenceHz`, from the second second
// on, less those of [gapFrom, gapTo) seconds.
std::vector<SimEpoch> TruthEpochs(const std::vector<SimEpoch> &epochs, double receiverHz, double referenceHz,
                                  double gapFrom, double gapTo)
{
    std::vector<SimEpoch> truth;
    const size_t every = size_t(std::llround(receiverHz / referenceHz));
    for (size_t i = 0; i < epochs.size(); i += every) {
        const double t = double(i) / receiverHz;
        if (t >= 1 && !(t >= gapFrom && t < gapTo))
            truth.push_back(epochs[i]);
    }
    return truth;
}

struct CompareCase {
    const char *name;
    Protocol protocol;
    const char *extension;
    double receiverHz;
    double radiusM;
    double referenceHz;
    double gapFrom, gapTo; // seconds without reference epochs
    const char *referenceKind; // "csv": the truth file; else a BINR2 recording of the truth, its gaps without a fix
    double maxGapS;
};

void PrintTo(const CompareCase &c, std::ostream *out) { *out << c.name; }

class CompareWithTruth : public ConvertTool, public testing::WithParamInterface<CompareCase> {};

TEST_P(CompareWithTruth, ErrorsAreEachSolutionsOffsetFromItsTruePosition)
{
    const CompareCase &c = GetParam();
    SimulatorOptions options;
    options.protocol = c.protocol;
    options.epochRateHz = c.receiverHz;
    options.radiusM = c.radiusM;
    const std::vector<SimEpoch> epochs = Simulate(options, 60);
    const std::vector<SimEpoch> truth = TruthEpochs(epochs, c.receiverHz, c.referenceHz, c.gapFrom, c.gapTo);
    const std::string recording = std::string("rx.") + c.extension;
    Write(recording, Record(c.protocol, epochs, options));

    std::string reference;
    if (std::string(c.referenceKind) == "csv") {
        // Written as talvenor-sim --truth writes it.
        TrackText text;
        TruthHead(text);
        std::string file(text.view());
        for (const SimEpoch &e : truth) {
            text.Clear();
            TruthRow(text, e);
            file += text.view();
        }
        reference = "truth.csv";
        Write(reference, ByteStream(file.begin(), file.end()));
    } else {
        // A perfect receiver: the truth sent as its solutions, without a fix in the gap.
        std::vector<SimEpoch> perfect = TruthEpochs(epochs, c.receiverHz, c.referenceHz, 0, 0);
        for (SimEpoch &e : perfect) {
            e.latitudeDeg = e.trueLatitudeDeg;
            e.longitudeDeg = e.trueLongitudeDeg;
            e.heightM = e.trueHeightM;
            const double t = double(e.unixMs - kStartMs) / 1000;
            e.valid = !(t >= c.gapFrom && t < c.gapTo);
        }
        SimulatorOptions referenceOptions = options;
        referenceOptions.protocol = Protocol::Binr2;
        reference = "ref.b2";
        Write(reference, Record(Protocol::Binr2, perfect, referenceOptions));
    }

    const ToolRun run = Convert("--protocol " + std::string(ProtocolName(c.protocol)) + " --compare " + reference +
                                " --max-gap " + std::to_string(c.maxGapS) + " --to csv " + recording);
    ASSERT_EQ(run.status, 0) << run.err;

    // Which solutions have a reference: independently of the tool, by the times.
    std::vector<int64_t> truthTimes;
    for (const SimEpoch &e : truth)
        truthTimes.push_back(e.unixMs);
    const int64_t maxGapMs = std::llround(c.maxGapS * 1000);
    auto matched = [&](int64_t t) {
        for (size_t i = 0; i < truthTimes.size(); ++i) {
            if (truthTimes[i] == t)
                return true;
            if (i + 1 < truthTimes.size() && truthTimes[i] < t && t < truthTimes[i + 1])
                return truthTimes[i + 1] - truthTimes[i] <= maxGapMs;
        }
        return false;
    };
    std::map<std::string, const SimEpoch *> expected;
    int unmatched = 0;
    for (const SimEpoch &e : epochs) {
        if (!e.valid)
            continue;
        if (matched(e.unixMs))
            expected[IsoTime(e.unixMs)] = &e;
        else
            ++unmatched;
    }
    ASSERT_GT(expected.size(), 25u);
    ASSERT_GT(unmatched, 0);

    const std::vector<std::string> lines = Split(Read("rx.errors.csv"), '\n');
    ASSERT_EQ(lines.at(0), "time,east,north,up,horizontal,along,cross");
    ASSERT_EQ(lines.size() - 1, expected.size());
    // NMEA's minutes and the binary units round the solution by 2 cm at most,
    // a straight line between reference epochs cuts the circle by 1.4 cm at most.
    constexpr double tolerance = 0.04;
    const double w = 2 * std::numbers::pi / options.periodS;
    double largest = 0, sumEast = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = Split(lines[i], ',');
        ASSERT_EQ(f.size(), 7u) << lines[i];
        const auto found = expected.find(f[0]);
        ASSERT_NE(found, expected.end()) << lines[i];
        const SimEpoch &e = *found->second;
        const EastNorthUp want = EnuOffset(
            {e.trueLatitudeDeg * kRadians, e.trueLongitudeDeg * kRadians, e.trueHeightM},
            {e.latitudeDeg * kRadians, e.longitudeDeg * kRadians, e.heightM});
        EXPECT_NEAR(std::stod(f[1]), want.east, tolerance) << lines[i];
        EXPECT_NEAR(std::stod(f[2]), want.north, tolerance) << lines[i];
        EXPECT_NEAR(std::stod(f[3]), want.up, tolerance) << lines[i];
        const double horizontal = std::hypot(want.east, want.north);
        EXPECT_NEAR(std::stod(f[4]), horizontal, tolerance) << lines[i];
        largest = std::max(largest, horizontal);
        sumEast += want.east;
        if (c.radiusM == 0) {
            EXPECT_EQ(f[5], "");
            EXPECT_EQ(f[6], "");
        } else {
            // The receiver travels clockwise round its circle: east, north = sin, cos of wt.
            const double t = double(e.unixMs - kStartMs) / 1000;
            const double headingEast = std::cos(w * t), headingNorth = -std::sin(w * t);
            // The reference's heading is its chord, a little off the tangent.
            EXPECT_NEAR(std::stod(f[5]), want.east * headingEast + want.north * headingNorth, 0.03 * horizontal + tolerance);
            EXPECT_NEAR(std::stod(f[6]), want.east * headingNorth - want.north * headingEast, 0.03 * horizontal + tolerance);
        }
    }

    const std::vector<std::string> table = Split(run.out, '\n');
    ASSERT_EQ(table.size(), 2u) << run.out;
    EXPECT_EQ(table[0], "file\tpairs\tunmatched\tmean_e\tmean_n\tmean_u\tcep50\tcep95\tdrms2\tv95\trms_along\trms_cross\tmax_h");
    const std::vector<std::string> row = Split(table[1], '\t');
    ASSERT_EQ(row.size(), 13u);
    EXPECT_EQ(row[0], recording);
    EXPECT_EQ(std::stoi(row[1]), int(expected.size()));
    EXPECT_EQ(std::stoi(row[2]), unmatched);
    EXPECT_NEAR(std::stod(row[3]), sumEast / double(expected.size()), tolerance);
    EXPECT_NEAR(std::stod(row[12]), largest, tolerance);
    EXPECT_EQ(row[10] == "-", c.radiusM == 0) << table[1];
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, CompareWithTruth,
    testing::Values(
        CompareCase{"standing_nmea_1hz", Protocol::Nmea, "nme", 1, 0, 1, 20, 24, "csv", 2},
        CompareCase{"moving_binr_10hz_reference_1hz", Protocol::Binr, "dat", 10, 10, 1, 20, 23, "csv", 2},
        CompareCase{"moving_binr2_1hz_reference_half_hz", Protocol::Binr2, "b2", 1, 10, 0.5, 10, 13, "csv", 2},
        CompareCase{"standing_binr2_10hz_reference_recording", Protocol::Binr2, "b2", 10, 0, 2, 30, 31, "b2", 0.5},
        CompareCase{"moving_nmea_10hz_reference_recording", Protocol::Nmea, "nme", 10, 10, 1, 5, 8, "b2", 2}),
    [](const testing::TestParamInfo<CompareCase> &info) { return std::string(info.param.name); });

// A BINR2 receiver that has not told the leap seconds gives the satellites'
// time, 18 s ahead of UTC: its solutions are unmatched, never paired 18 s off.
TEST_F(ConvertTool, SatelliteTimeIsNeverPairedWithUtc)
{
    SimulatorOptions options;
    options.protocol = Protocol::Binr2;
    const std::vector<SimEpoch> epochs = Simulate(options, 60);
    Write("rx.b2", Record(Protocol::Binr2, epochs, options, false));
    TrackText text;
    TruthHead(text);
    for (const SimEpoch &e : epochs)
        TruthRow(text, e);
    Write("truth.csv", ByteStream(text.view().begin(), text.view().end()));

    const ToolRun run = Convert("--protocol binr2 --compare truth.csv --json rx.b2");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"file\":\"rx.b2\",\"pairs\":0,\"unmatched\":60,\"mean_e\":null,\"mean_n\":null,"
                       "\"mean_u\":null,\"cep50\":null,\"cep95\":null,\"drms2\":null,\"v95\":null,"
                       "\"rms_along\":null,\"rms_cross\":null,\"max_h\":null}\n");
}

} // namespace
