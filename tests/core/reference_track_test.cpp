// The reference track: where it stands between its epochs and across its
// gaps, and the CSV tracks it reads.

#include "reference_comparison.h"
#include "track_csv_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The CSV text and the expected values are in degrees while the track holds radians, so input is
// multiplied by this and results are divided by it.
constexpr double kDegree = std::numbers::pi / 180;

// Takes the epochs in whatever order they are listed and closes the track with Finish before
// anyone calls Locate. The check inside is EXPECT, not ASSERT, because gtest's ASSERT macros
// return without a value and so cannot stand in a function that returns a track.
ReferenceTrack Track(std::initializer_list<ReferenceEpoch> epochs)
{
    ReferenceTrack track;
    // Add must answer true even for a second epoch of a time already held, as in Sample.
    for (const ReferenceEpoch &e : epochs)
        EXPECT_TRUE(track.Add(e));
    track.Finish();
    return track;
}

// One query and its expected answer. The position and moving columns count only when found is
// true, and a height of NAN means that a position without a height is expected.
struct LocateCase {
    const char *name;
    int64_t utcMs;
    bool found;
    double latitudeDeg, longitudeDeg, height; // when found
    bool moving;
};

// Added out of order: epochs at 0, 1 s and 2 s, then a 3 s gap to 5 s, the
// height missing at 5 s; standing for the first second, then moving east
// (10 m a second), across the antimeridian after the gap.
const ReferenceTrack &Sample()
{
    // Built on the first call and shared by the cases after it, which is sound because they only
    // read it.
    static const ReferenceTrack track = Track({
    {2000, {10 * kDegree, 179.99999 * kDegree, 110}},
    {0, {10 * kDegree, 179.9999 * kDegree, 100}},
    {1000, {10 * kDegree, 179.9999 * kDegree, 120}},
    {1000, {0, 0, 0}}, // a second epoch of one time: the first kept
    {5000, {10 * kDegree, -179.9999 * kDegree, NoHeight}},
    });
    return track;
}

class Locate : public testing::TestWithParam<LocateCase> {};

TEST_P(Locate, InterpolatesWithinTheGapLimitOnly)
{
    const LocateCase &c = GetParam();
    ReferencePosition at;
    // The limit of 2000 ms lies between the 1 s steps and the 3 s gap of the sample, so 1500 is
    // interpolated and 3000 is not. ASSERT stops the case on a mismatch, before values that were
    // never filled in are compared.
    ASSERT_EQ(Sample().Locate(c.utcMs, 2000, at), c.found);
    if (!c.found)
        return;
    EXPECT_NEAR(at.position.latitude / kDegree, c.latitudeDeg, 1e-12);
    EXPECT_NEAR(at.position.longitude / kDegree, c.longitudeDeg, 1e-9);
    // NaN is near to nothing, not even to itself, so a missing height needs its own check.
    if (std::isnan(c.height))
        EXPECT_TRUE(std::isnan(at.position.height));
    else
        EXPECT_NEAR(at.position.height, c.height, 1e-9);
    EXPECT_EQ(at.moving, c.moving);
    // The heading is compared only for a moving reference; a standing one has no direction to
    // expect.
    if (c.moving) {
        EXPECT_NEAR(at.headingEast, 1, 1e-6);
        EXPECT_NEAR(at.headingNorth, 0, 1e-6);
    }
}

// At 250 the height is 100 + 0.25 * 20 = 105, and at 1500 it is halfway from 120 to 110, 115. At
// 1000 the reference already moves, by the step that follows; at 2000 the next epoch is too far
// off, so the step before decides. At 5000 neither side has a neighbour within the limit, so the
// epoch is found but counts as standing.
INSTANTIATE_TEST_SUITE_P(
    Reference, Locate,
    testing::Values(LocateCase{"before_the_first", -1, false, 0, 0, 0, false},
                    LocateCase{"at_the_first", 0, true, 10, 179.9999, 100, false},
                    LocateCase{"between_standing_epochs", 250, true, 10, 179.9999, 105, false},
                    LocateCase{"duplicate_time_keeps_the_first", 1000, true, 10, 179.9999, 120, true},
                    LocateCase{"between_moving_epochs", 1500, true, 10, 179.999945, 115, true},
                    LocateCase{"last_before_a_gap_moves_as_it_came", 2000, true, 10, 179.99999, 110, true},
                    LocateCase{"across_the_gap", 3000, false, 0, 0, 0, false},
                    LocateCase{"after_the_gap_alone", 5000, true, 10, -179.9999, NAN, false},
                    LocateCase{"after_the_last", 5001, false, 0, 0, 0, false}),
    [](const testing::TestParamInfo<LocateCase> &info) { return std::string(info.param.name); });

TEST(ReferenceTrack, AcrossTheAntimeridianTheShortWayRound)
{
    // The two points are 0.0002 degrees apart across the antimeridian. A plain mean of the
    // longitudes would give 0, on the far side of the globe.
    const ReferenceTrack track = Track({{0, {0, 179.9999 * kDegree, 0}}, {1000, {0, -179.9999 * kDegree, 0}}});
    ReferencePosition at;
    ASSERT_TRUE(track.Locate(500, 2000, at));
    // Halfway is the antimeridian itself, which may be written as plus or minus pi, so the sign is
    // dropped.
    EXPECT_NEAR(std::fabs(at.position.longitude), std::numbers::pi, 1e-12);
    EXPECT_TRUE(at.moving);
    // The long way round would head west and give -1.
    EXPECT_NEAR(at.headingEast, 1, 1e-9);
}

// Along and cross against the direction of travel; no up without a height.
TEST(ReferenceComparison, ErrorsInTheFrameOfTravel)
{
    ReferencePosition reference;
    reference.position = {0.5, 0.1, NoHeight};
    reference.moving = true;
    reference.headingEast = std::sqrt(0.5); // north-east
    reference.headingNorth = std::sqrt(0.5);
    // A point 2 m east and 0 m north of the reference, as the east and north errors below confirm.
    const GeodeticPoint east = PointAtOffset({0.5, 0.1, 0}, 0, 2);
    const PairError e = ErrorAgainst(reference, {east.latitude, east.longitude, 10});
    EXPECT_NEAR(e.east, 2, 1e-6);
    EXPECT_NEAR(e.north, 0, 1e-6);
    EXPECT_TRUE(std::isnan(e.up));
    EXPECT_NEAR(e.horizontal, 2, 1e-6);
    // Two metres east projected on a north-east heading give 2 * sqrt(0.5) = sqrt(2) along it, and
    // the same amount across it.
    EXPECT_NEAR(e.along, std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(e.cross, std::sqrt(2.0), 1e-6); // to the right of travel
}

// One header and one data line. When read is false the numbers after it are fillers and are not
// compared.
struct CsvCase {
    const char *name;
    const char *header;
    const char *line;
    bool read;
    int64_t utcMs;
    double latitudeDeg, longitudeDeg, height;
};

class CsvPoints : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvPoints, ReadsTheColumnsTheHeaderNames)
{
    const CsvCase &c = GetParam();
    TrackCsvReading reading;
    // The header comes first, because it tells ReadPoint which column holds which value.
    ASSERT_TRUE(reading.ReadHeader(c.header));
    ReferenceEpoch epoch;
    ASSERT_EQ(reading.ReadPoint(c.line, epoch), c.read);
    if (!c.read)
        return;
    EXPECT_EQ(epoch.utcMs, c.utcMs);
    EXPECT_DOUBLE_EQ(epoch.position.latitude, c.latitudeDeg * kDegree);
    EXPECT_DOUBLE_EQ(epoch.position.longitude, c.longitudeDeg * kDegree);
    if (std::isnan(c.height))
        EXPECT_TRUE(std::isnan(epoch.position.height));
    else
        EXPECT_EQ(epoch.position.height, c.height);
}

constexpr char kTrackHeader[] = "time,latitude,longitude,height,fix,hdop,vdop,satellites,geoid_separation\r\n";
// The order of columns follows the header, and an unknown one such as "extra" is passed over. A
// time may carry milliseconds or none, and the line end may be CR LF, LF or missing. An empty
// height still gives a point, but an empty or malformed time, a latitude of 91 or a blank line
// gives none.
INSTANTIATE_TEST_SUITE_P(
    Reference, CsvPoints,
    testing::Values(
        CsvCase{"track_line", kTrackHeader, "2025-12-15T12:00:00.250Z,51.477880000,-0.001470000,45.120,3d,0.8,1.2,17,47.000\r\n",
                true, 1765800000250, 51.47788, -0.00147, 45.12},
        CsvCase{"no_height", kTrackHeader, "2025-12-15T12:00:00.000Z,-33.5,151.25,,2d,,,,\n", true, 1765800000000,
                -33.5, 151.25, NAN},
        CsvCase{"columns_in_another_order", "height,longitude,extra,time,latitude",
                "7.5,10,x,2025-12-15T12:00:01Z,20", true, 1765800001000, 20, 10, 7.5},
        CsvCase{"no_time", kTrackHeader, ",51.4,-0.1,45,,,,,\n", false, 0, 0, 0, 0},
        CsvCase{"damaged_time", kTrackHeader, "2025-12-15 12:00:00,51.4,-0.1,45,,,,,\n", false, 0, 0, 0, 0},
        CsvCase{"latitude_past_the_pole", kTrackHeader, "2025-12-15T12:00:00Z,91,0,45,,,,,\n", false, 0, 0, 0, 0},
        CsvCase{"blank_line", kTrackHeader, "\n", false, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<CsvCase> &info) { return std::string(info.param.name); });

TEST(TrackCsvReading, HeaderMustNameTheFourColumns)
{
    // Here only the height is missing; the next header has a time but none of the other three
    // columns.
    EXPECT_FALSE(TrackCsvReading().ReadHeader("time,latitude,longitude\n"));
    EXPECT_FALSE(TrackCsvReading().ReadHeader("time,east,north,up,horizontal,along,cross\n"));
}

} // namespace
