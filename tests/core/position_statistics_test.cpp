/*
 * Checks the running figures that PositionStatistics returns from each Add: mean position,
 * horizontal and height scatter, and rms speed. The scatter is taken about a moving mean: each
 * solution is measured from the mean of those up to and including itself, and that deviation is
 * not revised when the mean moves later. The expected values therefore differ from an ordinary
 * standard deviation, and the order of the solutions matters. Table-driven tests cover the first
 * solution, the metres per radian and the height scatter; the single tests cover the antimeridian,
 * speed, missing heights and Reset.
 */
#include "position_statistics.h"

#include "local_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

double DegreesToRadians(double degrees) { return degrees * kPi / 180; }

// Radii of curvature of the WGS-84 ellipsoid, in metres: meridian M and
// prime vertical N at 45 and 60 degrees of latitude.
constexpr double kSemiMajorAxis = 6378137.0;
// The radii are written out as numbers, so the expected scatter does not lean on the radius
// formulas of the code under test.
constexpr double kMeridianRadiusAt45 = 6367381.815619776;
constexpr double kPrimeVerticalAt45 = 6388838.290120921;
constexpr double kMeridianRadiusAt60 = 6383453.857228965;
constexpr double kPrimeVerticalAt60 = 6394209.173847553;

// ---- first solution after a reset ----

struct Solution {
    // Angles are in radians and the height in metres. The tables fill these fields by position, so
    // their order must stay.
    double latitude;
    double longitude;
    double height;
    double speed;
};

struct FirstAddCase {
    const char *name;
    Solution solution;
    // Held apart from the solution's own longitude because the mean is brought into -pi to pi: 200
    // degrees in gives -160 out.
    double meanLongitude;
    double rmsV;
};

// GoogleTest finds PrintTo by the type of its argument and shows the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const FirstAddCase &c, std::ostream *os) { *os << c.name; }

class StatisticsFirstAddTest : public testing::TestWithParam<FirstAddCase> {};

TEST_P(StatisticsFirstAddTest, MeanIsTheSolutionAndScatterIsZero)
{
    const FirstAddCase &c = GetParam();
    PositionStatistics statistics;
    const PositionFigures figures =
        statistics.Add(c.solution.latitude, c.solution.longitude, c.solution.height, c.solution.speed);
    EXPECT_EQ(figures.count, 1);
    EXPECT_EQ(statistics.Count(), 1);
    EXPECT_DOUBLE_EQ(figures.meanLatitude, c.solution.latitude);
    EXPECT_NEAR(figures.meanLongitude, c.meanLongitude, 1e-15);
    EXPECT_DOUBLE_EQ(figures.meanHeight, c.solution.height);
    // A rounding error of 1e-15 rad in the mean longitude is about 6e-9 m on the ground, so the
    // horizontal scatter is allowed to be slightly off zero, while the height scatter must be
    // exactly zero.
    EXPECT_NEAR(figures.rms2D, 0, 1e-6);
    EXPECT_EQ(figures.rmsH, 0);
    // The root of one squared speed is its absolute value, so -2.5 gives 2.5.
    EXPECT_DOUBLE_EQ(figures.rmsV, c.rmsV);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StatisticsFirstAddTest,
    testing::Values(
        FirstAddCase{"Origin", {0, 0, 0, 0}, 0, 0},
        FirstAddCase{"Moscow", {0.9751, 0.6536, 180.5, 0.12}, 0.6536, 0.12},
        FirstAddCase{"SouthWest", {-0.6, -1.2, -30, 2}, -1.2, 2},
        FirstAddCase{"NegativeSpeed", {0.1, 0.2, 10, -2.5}, 0.2, 2.5},
        // A longitude past 180 degrees is brought into -pi to pi.
        FirstAddCase{"LongitudePastPi", {0.3, DegreesToRadians(200), 0, 0}, DegreesToRadians(-160), 0}),
    [](const testing::TestParamInfo<FirstAddCase> &info) { return std::string(info.param.name); });

// ---- horizontal scale of the two-solution scatter ----

// With two solutions the first deviation is zero and the second is half the
// separation, so rms2D = (half separation in metres) / sqrt(2), measured at
// the second solution.
struct ScaleCase {
    const char *name;
    Solution first;
    Solution second;
    double halfSeparationMetres;
};

void PrintTo(const ScaleCase &c, std::ostream *os) { *os << c.name; }

class StatisticsHorizontalScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(StatisticsHorizontalScaleTest, Rms2DOfTwoSolutions)
{
    const ScaleCase &c = GetParam();
    PositionStatistics statistics;
    statistics.Add(c.first.latitude, c.first.longitude, c.first.height, 0);
    const PositionFigures figures =
        statistics.Add(c.second.latitude, c.second.longitude, c.second.height, 0);
    const double expected = c.halfSeparationMetres / std::sqrt(2.0);
    // The tolerance is relative because the cases run from a few metres to thousands of
    // kilometres.
    EXPECT_NEAR(figures.rms2D, expected, expected * 1e-9);
}

const double k45 = DegreesToRadians(45);
const double k60 = DegreesToRadians(60);

// Two solutions 2e-6 rad apart have a half separation of 1e-6 rad, so the radius in metres times
// 1e-6 is the distance: 6.367 m north at 45 degrees. A height adds to the radius. East distances
// also shrink by the cosine of the latitude, written as 0.5 at 60 degrees, which gives 3.197 m at
// a height of 500 m. The last case has a half separation of 30 degrees, about 3342 km.
INSTANTIATE_TEST_SUITE_P(
    Table, StatisticsHorizontalScaleTest,
    testing::Values(
        ScaleCase{"NorthAt45", {k45 - 2e-6, 0.1, 0, 0}, {k45, 0.1, 0, 0}, 1e-6 * kMeridianRadiusAt45},
        ScaleCase{"NorthAt45Height1000", {k45 - 2e-6, 0.1, 1000, 0}, {k45, 0.1, 1000, 0},
                  1e-6 * (kMeridianRadiusAt45 + 1000)},
        ScaleCase{"EastAt45", {k45, 0.1, 0, 0}, {k45, 0.1 + 2e-6, 0, 0},
                  1e-6 * std::cos(k45) * kPrimeVerticalAt45},
        ScaleCase{"EastAt60Height500", {k60, -0.3, 500, 0}, {k60, -0.3 - 2e-6, 500, 0},
                  1e-6 * 0.5 * (kPrimeVerticalAt60 + 500)},
        ScaleCase{"EastAtEquator", {0, 1, 0, 0}, {0, 1 + 2e-6, 0, 0}, 1e-6 * kSemiMajorAxis},
        // The scale is that of the solution just added (60 degrees), not of
        // the mean (30 degrees).
        ScaleCase{"ScaleOfLatestSolution", {0, 0, 0, 0}, {k60, 0, 0, 0},
                  DegreesToRadians(30) * kMeridianRadiusAt60}),
    [](const testing::TestParamInfo<ScaleCase> &info) { return std::string(info.param.name); });

// A plain average of the two longitudes would be 0, on the far side of the Earth. The mean has to
// follow the short way across 180 degrees.
TEST(PositionStatistics, AcrossTheAntimeridianTheMeanIsPi)
{
    PositionStatistics statistics;
    statistics.Add(0, DegreesToRadians(179.9999), 0, 0);
    const PositionFigures figures = statistics.Add(0, DegreesToRadians(-179.9999), 0, 0);

    // pi and -pi are the same meridian.
    EXPECT_NEAR(std::abs(figures.meanLongitude), kPi, 1e-12);
    // The tolerance above would also accept a value just over pi; this holds the mean to the range
    // itself.
    EXPECT_LE(std::abs(figures.meanLongitude), kPi);
    EXPECT_EQ(figures.meanLatitude, 0);
    // 22.3 m apart on the equator: the second solution lies 11.13 m from the mean.
    const double halfSeparation = kSemiMajorAxis * DegreesToRadians(0.0001);
    EXPECT_NEAR(figures.rms2D, halfSeparation / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(figures.rms2D, 7.87, 0.005);
}

// ---- height scatter about a moving mean ----

// Each height's deviation from the mean of the heights up to and including it,
// squared and averaged over all heights.
double RunningRmsAboutMovingMean(const std::vector<double> &values)
{
    double sum = 0;
    double sumOfSquares = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        sum += values[i];
        // The mean includes the value being measured, so the first deviation is zero. For 100 and
        // 101 the deviations are 0 and 0.5, and the result is the root of 0.25 / 2, about 0.354.
        const double deviation = values[i] - sum / double(i + 1);
        sumOfSquares += deviation * deviation;
    }
    // An empty list would divide zero by zero; the caller adds a height before each call.
    return std::sqrt(sumOfSquares / double(values.size()));
}

struct HeightCase {
    const char *name;
    std::vector<double> heights;
};

void PrintTo(const HeightCase &c, std::ostream *os) { *os << c.name; }

class StatisticsHeightScatterTest : public testing::TestWithParam<HeightCase> {};

TEST_P(StatisticsHeightScatterTest, MeanAndRmsAfterEachSolution)
{
    PositionStatistics statistics;
    std::vector<double> taken;
    for (double height : GetParam().heights) {
        taken.push_back(height);
        SCOPED_TRACE(testing::Message() << "after " << taken.size() << " solutions");
        const PositionFigures figures = statistics.Add(0.5, 0.5, height, 0);
        double sum = 0;
        for (double h : taken)
            sum += h;
        EXPECT_NEAR(figures.meanHeight, sum / double(taken.size()), 1e-9);
        EXPECT_NEAR(figures.rmsH, RunningRmsAboutMovingMean(taken), 1e-9);
        // The horizontal position is the same in each Add, so changing heights must not leak into
        // the horizontal scatter.
        EXPECT_NEAR(figures.rms2D, 0, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StatisticsHeightScatterTest,
    testing::Values(HeightCase{"OneMetreApart", {100, 101}},
                    HeightCase{"Rising", {0, 1, 2, 3, 4, 5}},
                    HeightCase{"Scattered", {152.3, 149.8, 151.1, 148.2, 150.0, 153.7, 147.9}},
                    HeightCase{"BelowTheEllipsoid", {-20, -25, -18}}),
    [](const testing::TestParamInfo<HeightCase> &info) { return std::string(info.param.name); });

TEST(PositionStatistics, HeightsOneMetreApartGiveRootOfOneEighth)
{
    PositionStatistics statistics;
    statistics.Add(0.9, 0.5, 200, 0);
    const PositionFigures figures = statistics.Add(0.9, 0.5, 201, 0);
    EXPECT_DOUBLE_EQ(figures.meanHeight, 200.5);
    EXPECT_DOUBLE_EQ(figures.rmsH, std::sqrt(0.125));
}

// ---- speed ----

TEST(PositionStatistics, ConstantSpeedGivesThatSpeedAtEveryCount)
{
    for (double speed : {0.0, 0.25, 3.0, -7.5}) {
        PositionStatistics statistics;
        for (int i = 0; i < 20; ++i) {
            SCOPED_TRACE(testing::Message() << "speed " << speed << " solution " << i + 1);
            // Latitude and height change with each solution while the speed does not, which shows
            // that rmsV depends on the speed alone.
            const PositionFigures figures = statistics.Add(0.9 + i * 1e-7, 0.6, 150 + i, speed);
            EXPECT_NEAR(figures.rmsV, std::abs(speed), 1e-12);
        }
    }
}

TEST(PositionStatistics, RmsSpeedIsRootOfMeanSquare)
{
    PositionStatistics statistics;
    statistics.Add(0.9, 0.6, 150, 3);
    EXPECT_DOUBLE_EQ(statistics.Add(0.9, 0.6, 150, -4).rmsV, std::sqrt(12.5));
    // A zero speed still counts in the divisor: (9 + 16 + 0) / 3.
    EXPECT_DOUBLE_EQ(statistics.Add(0.9, 0.6, 150, 0).rmsV, std::sqrt(25.0 / 3));
}

// ---- reset ----

// A solution without a height (NoHeight) counts for the horizontal figures
// and leaves the height figures as the solutions with heights make them.
TEST(PositionStatistics, NoHeightLeavesTheHeightFigures)
{
    PositionStatistics mixed, heightsOnly;
    PositionFigures f = mixed.Add(0.5, 0.5, NoHeight, 1);
    EXPECT_EQ(f.count, 1);
    EXPECT_EQ(f.heightCount, 0);
    // With no heights yet, the height figures are 0 rather than the result of a division by a zero
    // count.
    EXPECT_EQ(f.meanHeight, 0);
    EXPECT_EQ(f.rmsH, 0);
    PositionFigures expected;
    for (const double height : {100.0, 103.0, 98.5}) {
        f = mixed.Add(0.5, 0.5, height, 1);
        expected = heightsOnly.Add(0.5, 0.5, height, 1);
        // Each solution with a height is followed by one without, about 1.3 m further north. This
        // gives 1 + 3 * 2 = 7 solutions but 3 heights, and makes the horizontal scatter nonzero.
        f = mixed.Add(0.5000002, 0.5, NoHeight, 1);
    }
    EXPECT_EQ(f.count, 7);
    EXPECT_EQ(f.heightCount, 3);
    EXPECT_DOUBLE_EQ(f.meanHeight, expected.meanHeight);
    EXPECT_DOUBLE_EQ(f.rmsH, expected.rmsH);
    EXPECT_GT(f.rms2D, 0) << "the positions without a height still count";
}

TEST(PositionStatistics, ResetStartsAgain)
{
    PositionStatistics statistics;
    EXPECT_EQ(statistics.Count(), 0);
    statistics.Add(0.5, 0.5, 100, 1);
    statistics.Add(0.6, 0.4, 130, 2);
    statistics.Add(0.4, 0.7, 90, 3);
    ASSERT_EQ(statistics.Count(), 3);

    statistics.Reset();
    EXPECT_EQ(statistics.Count(), 0);

    // The new solution lies far from the three before the reset, so anything left of their sums
    // would show in the means or the scatter.
    const PositionFigures figures = statistics.Add(-0.2, 2.0, 40, 0.5);
    EXPECT_EQ(figures.count, 1);
    EXPECT_DOUBLE_EQ(figures.meanLatitude, -0.2);
    EXPECT_DOUBLE_EQ(figures.meanLongitude, 2.0);
    EXPECT_DOUBLE_EQ(figures.meanHeight, 40);
    EXPECT_EQ(figures.rms2D, 0);
    EXPECT_EQ(figures.rmsH, 0);
    EXPECT_DOUBLE_EQ(figures.rmsV, 0.5);
}

} // namespace
