// Percentile accuracy figures: the nearest-rank rule on tables with known
// answers, the figures of positions laid out at known distances, the
// distances themselves against an independent east-north-up computation far
// from the equator and across 180 degrees, and the figures over wrapped
// kept positions.

#include "earth_centred.h"
#include "accepted_positions.h"
#include "accuracy_percentiles.h"
#include "kept_positions.h"
#include "percentile_measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

double Radians(double degrees) { return degrees * kPi / 180; }

// ---- nearest rank ----

struct RankCase {
    const char *name;
    std::vector<double> values;
    int percent;
    double expected;
};

void PrintTo(const RankCase &c, std::ostream *os) { *os << c.name; }

std::vector<double> OneTo(int n, bool descending = false)
{
    std::vector<double> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(descending ? n + 1 - i : i);
    return v;
}

class NearestRank : public testing::TestWithParam<RankCase> {};

TEST_P(NearestRank, PicksTheValueOfRankCeilPN)
{
    RankCase c = GetParam();
    EXPECT_EQ(NearestRankPercentile(c.values.data(), int32_t(c.values.size()), c.percent), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, NearestRank,
    testing::Values(RankCase{"none", {}, 95, 0}, RankCase{"one_value_median", {7.5}, 50, 7.5},
                    RankCase{"one_value_95", {7.5}, 95, 7.5}, RankCase{"two_median_is_lower", {5, 1}, 50, 1},
                    RankCase{"two_95_is_upper", {5, 1}, 95, 5},
                    RankCase{"ties_in_the_middle", {3, 2, 1, 2, 2}, 50, 2},
                    RankCase{"ties_at_the_top", {4, 4, 4, 1}, 95, 4},
                    // 0.95 * 20 is 19.000000000000004 in doubles: the rank is 19, not 20.
                    RankCase{"twenty_95_is_rank_19", OneTo(20, true), 95, 19},
                    RankCase{"twenty_median_is_rank_10", OneTo(20, true), 50, 10},
                    RankCase{"twentyone_95_is_rank_20", OneTo(21, true), 95, 20},
                    RankCase{"hundred_95_is_rank_95", OneTo(100, true), 95, 95},
                    RankCase{"hundred_percent_is_the_largest", {2, 9, 4}, 100, 9}),
    [](const testing::TestParamInfo<RankCase> &info) { return std::string(info.param.name); });

// ---- figures of positions at known distances ----

const GeodeticPoint kCentre{Radians(55.75), Radians(37.62), 150};

// The position `distance` metres from the centre at `bearing` degrees from
// north, `up` metres above it.
GeodeticPoint At(double distance, double bearing, double up)
{
    GeodeticPoint p =
        PointAtOffset(kCentre, distance * std::cos(Radians(bearing)), distance * std::sin(Radians(bearing)));
    p.height = kCentre.height + up;
    return p;
}

TEST(AccuracyPercentiles, FiguresOfKnownDistances)
{
    // Horizontal 1, 2, 2, 4 m; vertical 0.5, -3, 1, -1 m.
    const GeodeticPoint positions[] = {At(1, 0, 0.5), At(2, 90, -3), At(2, 200, 1), At(4, 315, -1)};
    AccuracyPercentiles percentiles;
    PercentileFigures f;
    ASSERT_TRUE(percentiles.Measure(positions, 4, kCentre, f));
    constexpr double mm = 1e-3;
    EXPECT_EQ(f.count, 4);
    EXPECT_NEAR(f.cep50, 2, mm);
    EXPECT_NEAR(f.cep95, 4, mm);
    EXPECT_NEAR(f.rmsHorizontal, std::sqrt((1 + 4 + 4 + 16) / 4.0), mm);
    EXPECT_NEAR(f.drms2, 2 * std::sqrt((1 + 4 + 4 + 16) / 4.0), mm);
    EXPECT_NEAR(f.rmsVertical, std::sqrt((0.25 + 9 + 1 + 1) / 4.0), mm);
    EXPECT_NEAR(f.vertical95, 3, mm);

    // One position: every percentile is its own distance.
    ASSERT_TRUE(percentiles.Measure(positions + 3, 1, kCentre, f));
    EXPECT_EQ(f.count, 1);
    EXPECT_NEAR(f.cep50, 4, mm);
    EXPECT_NEAR(f.cep95, 4, mm);
    EXPECT_NEAR(f.vertical95, 1, mm);

    ASSERT_TRUE(percentiles.Measure(positions, 0, kCentre, f));
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(f.cep95, 0);
}

// Positions without a height (RMC alone) count for the horizontal figures
// only; with none that has one there is no vertical figure.
TEST(AccuracyPercentiles, PositionsWithoutAHeightAreHorizontalOnly)
{
    GeodeticPoint positions[] = {At(1, 0, 0.5), At(2, 90, 0), At(2, 200, -1), At(4, 315, 0)};
    positions[1].height = positions[3].height = NoHeight;
    AccuracyPercentiles percentiles;
    PercentileFigures f;
    ASSERT_TRUE(percentiles.Measure(positions, 4, kCentre, f));
    constexpr double mm = 1e-3;
    EXPECT_EQ(f.count, 4);
    EXPECT_EQ(f.heightCount, 2);
    EXPECT_NEAR(f.cep95, 4, mm);
    EXPECT_NEAR(f.rmsVertical, std::sqrt((0.25 + 1) / 2), mm);
    EXPECT_NEAR(f.vertical95, 1, mm);

    ASSERT_TRUE(percentiles.Measure(positions + 1, 1, kCentre, f));
    EXPECT_EQ(f.heightCount, 0);
    EXPECT_NEAR(f.cep50, 2, mm);
}

// ---- distances against east-north-up of earth-centred coordinates ----

// The horizontal distance on the east-north plane at the centre.
double EastNorthDistance(const GeodeticPoint &centre, const GeodeticPoint &p)
{
    const EarthVector c = EarthCentred(centre), q = EarthCentred(p);
    const double dx = q.x - c.x, dy = q.y - c.y, dz = q.z - c.z;
    const double sinB = std::sin(centre.latitude), cosB = std::cos(centre.latitude);
    const double sinL = std::sin(centre.longitude), cosL = std::cos(centre.longitude);
    const double north = -sinB * cosL * dx - sinB * sinL * dy + cosB * dz;
    const double east = -sinL * dx + cosL * dy;
    return std::hypot(north, east);
}

struct DistanceCase {
    const char *name;
    GeodeticPoint centre;
    double latitudeStep, longitudeStep; // degrees, of the positions from the centre
};

void PrintTo(const DistanceCase &c, std::ostream *os) { *os << c.name; }

class EastNorthDistances : public testing::TestWithParam<DistanceCase> {};

TEST_P(EastNorthDistances, AgreeWithEarthCentredOffsets)
{
    const DistanceCase &c = GetParam();
    // Positions at one to nine steps, each with its own height: the figures
    // take the horizontal part alone.
    std::vector<GeodeticPoint> positions;
    std::vector<double> expected;
    for (int k = 1; k <= 9; ++k) {
        double longitude = c.centre.longitude + Radians(k * c.longitudeStep);
        if (longitude > kPi)
            longitude -= 2 * kPi;
        const GeodeticPoint p{c.centre.latitude + Radians(k * c.latitudeStep), longitude, c.centre.height + k};
        positions.push_back(p);
        expected.push_back(EastNorthDistance(c.centre, p));
    }
    AccuracyPercentiles percentiles;
    PercentileFigures f;
    constexpr double tolerance = 0.002; // metres, over up to 60 m
    for (int k = 0; k < 9; ++k) {
        ASSERT_TRUE(percentiles.Measure(&positions[k], 1, c.centre, f));
        EXPECT_NEAR(f.cep50, expected[k], tolerance) << "position " << k + 1;
    }
    ASSERT_TRUE(percentiles.Measure(positions.data(), 9, c.centre, f));
    EXPECT_NEAR(f.cep50, expected[4], tolerance);
    EXPECT_NEAR(f.cep95, expected[8], tolerance);
    EXPECT_NEAR(f.vertical95, 9, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Places, EastNorthDistances,
    testing::Values(DistanceCase{"north_78", {Radians(78.2), Radians(15.6), 40}, 3e-5, 9e-5},
                    DistanceCase{"south_70", {Radians(-70.6), Radians(-8.3), 2900}, -2e-5, 6e-5},
                    // Positions east of the centre lie past 180 degrees, at -179.99... .
                    DistanceCase{"across_180_at_65", {Radians(65.0), Radians(179.9999), 10}, 1e-5, 3e-5},
                    DistanceCase{"across_180_at_equator", {0, Radians(179.99995), 0}, -3e-5, 2e-5}),
    [](const testing::TestParamInfo<DistanceCase> &info) { return std::string(info.param.name); });

// ---- over kept positions ----

TEST(AccuracyPercentiles, KeptFiguresCoverTheLastCapacityPoints)
{
    KeptPositions kept;
    ASSERT_TRUE(kept.Reset(4));
    PercentileMeasurement percentiles;
    auto measure = [&] {
        percentiles.Start(kept, kCentre);
        EXPECT_TRUE(percentiles.Step(1000));
        return percentiles.Figures();
    };
    PercentileFigures f = measure();
    EXPECT_EQ(f.count, 0);

    // Two far points, then four near ones that take their places.
    for (double d : {500.0, 300.0, 1.0, 2.0})
        kept.Store(At(d, 45, 0));
    f = measure();
    EXPECT_EQ(f.count, 4);
    EXPECT_FALSE(f.wrapped);
    EXPECT_NEAR(f.cep95, 500, 1e-3);

    for (double d : {3.0, 4.0})
        kept.Store(At(d, 45, 0));
    ASSERT_TRUE(kept.Wrapped());
    f = measure();
    EXPECT_EQ(f.count, 4);
    EXPECT_TRUE(f.wrapped);
    EXPECT_NEAR(f.cep50, 2, 1e-3);
    EXPECT_NEAR(f.cep95, 4, 1e-3);
}

TEST(AcceptedPositions, KeepsEveryPositionInOrderAcrossGrowth)
{
    AcceptedPositions positions;
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(positions.Add({i * 1e-6, -i * 1e-6, double(i)}));
    ASSERT_EQ(positions.Count(), 5000);
    for (int i = 0; i < 5000; i += 499)
        EXPECT_EQ(positions.Data()[i].height, i);
    positions.Clear();
    EXPECT_EQ(positions.Count(), 0);
    ASSERT_TRUE(positions.Add({0, 0, 7}));
    EXPECT_EQ(positions.Data()[0].height, 7);
}

} // namespace
