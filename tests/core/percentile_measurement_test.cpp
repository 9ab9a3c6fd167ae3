// The kept positions in chunks, and the percentile figures worked out over
// them a slice at a time: the same to the last bit as the plain way, a table
// of every distance, over random positions of many shapes (ties, positions
// without a height, far centres, the antimeridian, sets around the sizes at
// which the measurement changes how it narrows a rank down), and unchanged
// by positions stored, dropped or reset while it runs.

#include "accuracy_percentiles.h"
#include "kept_positions.h"
#include "percentile_measurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

double Radians(double degrees) { return degrees * kPi / 180; }

// Each position's own latitude, to tell them apart.
GeodeticPoint Numbered(int i) { return {i * 1e-9, 0.5, double(i)}; }

std::vector<double> Latitudes(const PositionSnapshot &snapshot)
{
    std::vector<double> latitudes;
    for (int32_t r = 0; r < snapshot.RunCount(); ++r)
        for (const GeodeticPoint &p : snapshot.Run(r))
            latitudes.push_back(p.latitude);
    return latitudes;
}

std::vector<double> NumberedLatitudes(int from, int to)
{
    std::vector<double> latitudes;
    for (int i = from; i < to; ++i)
        latitudes.push_back(Numbered(i).latitude);
    return latitudes;
}

// ---- kept positions ----

TEST(KeptPositions, KeepTheLastCapacityOldestFirstAcrossChunks)
{
    constexpr int capacity = PositionChunk::Size + 904; // not a whole number of chunks
    KeptPositions kept;
    ASSERT_TRUE(kept.Reset(capacity));
    PositionSnapshot snapshot;
    // Stored one after another, numbered from 0.
    int next = 0;
    for (int stored : {1, capacity, capacity + 1, 3 * PositionChunk::Size + 17}) {
        while (next < stored)
            ASSERT_TRUE(kept.Store(Numbered(next++)));
        const int count = std::min(stored, capacity);
        EXPECT_EQ(kept.Count(), count) << stored;
        EXPECT_EQ(kept.Wrapped(), stored > capacity) << stored;
        kept.Snapshot(snapshot);
        EXPECT_EQ(snapshot.Count(), count);
        EXPECT_EQ(snapshot.Wrapped(), stored > capacity);
        EXPECT_EQ(Latitudes(snapshot), NumberedLatitudes(stored - count, stored)) << stored;
    }
}

TEST(KeptPositions, ResetEmptiesAndNoCapacityKeepsNone)
{
    KeptPositions kept;
    EXPECT_FALSE(kept.Store(Numbered(0)));
    ASSERT_TRUE(kept.Reset(2));
    for (int i = 0; i < 3; ++i)
        kept.Store(Numbered(i));
    ASSERT_TRUE(kept.Reset(5));
    EXPECT_EQ(kept.Count(), 0);
    EXPECT_FALSE(kept.Wrapped());
    kept.Store(Numbered(7));
    PositionSnapshot snapshot;
    kept.Snapshot(snapshot);
    EXPECT_EQ(Latitudes(snapshot), NumberedLatitudes(7, 8));

    for (int32_t capacity : {0, -5}) {
        EXPECT_FALSE(kept.Reset(capacity));
        EXPECT_EQ(kept.Capacity(), 0);
        EXPECT_FALSE(kept.Store(Numbered(1)));
        kept.Snapshot(snapshot);
        EXPECT_EQ(snapshot.Count(), 0);
    }
}

// A snapshot reads the same positions while many more are stored (whole
// chunks dropped and their places taken again) and after a reset.
TEST(KeptPositions, SnapshotStaysWhatItWas)
{
    constexpr int capacity = 2 * PositionChunk::Size;
    KeptPositions kept;
    ASSERT_TRUE(kept.Reset(capacity));
    int next = 0;
    while (next < capacity + 100)
        kept.Store(Numbered(next++));
    PositionSnapshot snapshot;
    kept.Snapshot(snapshot);
    const std::vector<double> before = Latitudes(snapshot);
    ASSERT_EQ(before, NumberedLatitudes(100, capacity + 100));

    for (int i = 0; i < 3 * capacity; ++i)
        kept.Store(Numbered(next++));
    EXPECT_EQ(Latitudes(snapshot), before);
    kept.Reset(capacity);
    for (int i = 0; i < 3 * capacity; ++i)
        kept.Store(Numbered(next++));
    EXPECT_EQ(Latitudes(snapshot), before);
}

// ---- the same figures as the plain way ----

struct RandomCase {
    const char *name;
    int stored;          // positions stored
    int capacity;        // of them kept
    double scatter;      // metres, standard deviation north, east and up
    double noHeight;     // the share of positions without a height
    double grid;         // metres to which positions are rounded (ties), 0 for none
    GeodeticPoint origin; // where they scatter
    double centreNorth;  // metres from the origin to the centre
};

void PrintTo(const RandomCase &c, std::ostream *os) { *os << c.name; }

class SameAsThePlainWay : public testing::TestWithParam<RandomCase> {};

TEST_P(SameAsThePlainWay, ToTheLastBit)
{
    const RandomCase &c = GetParam();
    std::mt19937_64 random(std::hash<std::string>{}(c.name));
    std::normal_distribution<double> normal(0, c.scatter);
    std::uniform_real_distribution<double> uniform(0, 1);
    auto rounded = [&](double metres) { return c.grid > 0 ? std::round(metres / c.grid) * c.grid : metres; };

    KeptPositions kept;
    ASSERT_TRUE(kept.Reset(c.capacity));
    std::vector<GeodeticPoint> all;
    for (int i = 0; i < c.stored; ++i) {
        GeodeticPoint p = PointAtOffset(c.origin, rounded(normal(random)), rounded(normal(random)));
        p.height = uniform(random) < c.noHeight ? NoHeight : c.origin.height + rounded(normal(random));
        all.push_back(p);
        ASSERT_TRUE(kept.Store(p));
    }
    const int count = std::min(c.stored, c.capacity);
    GeodeticPoint centre = PointAtOffset(c.origin, c.centreNorth, 0);
    centre.height = c.origin.height + 0.25;

    PercentileFigures plain;
    AccuracyPercentiles percentiles;
    ASSERT_TRUE(percentiles.Measure(all.data() + (c.stored - count), count, centre, plain));

    auto measurement = std::make_unique<PercentileMeasurement>();
    for (int64_t budget : {int64_t(1), int64_t(997), int64_t(1) << 40}) {
        measurement->Start(kept, centre);
        int steps = 1;
        while (!measurement->Step(budget))
            ++steps;
        const PercentileFigures &f = measurement->Figures();
        SCOPED_TRACE(testing::Message() << "budget " << budget << ", " << steps << " steps");
        EXPECT_EQ(f.count, plain.count);
        EXPECT_EQ(f.heightCount, plain.heightCount);
        EXPECT_EQ(f.cep50, plain.cep50);
        EXPECT_EQ(f.cep95, plain.cep95);
        EXPECT_EQ(f.rmsHorizontal, plain.rmsHorizontal);
        EXPECT_EQ(f.drms2, plain.drms2);
        EXPECT_EQ(f.rmsVertical, plain.rmsVertical);
        EXPECT_EQ(f.vertical95, plain.vertical95);
        EXPECT_EQ(f.wrapped, c.stored > c.capacity);
        if (budget == 1) {
            EXPECT_GE(steps, count) << "a step goes through at most its budget";
        }
    }
}

const GeodeticPoint kMoscow{Radians(55.75), Radians(37.62), 150};
const GeodeticPoint kAntimeridian{Radians(-16.8), Radians(179.99999), 20};

INSTANTIATE_TEST_SUITE_P(
    RandomPositions, SameAsThePlainWay,
    testing::Values(RandomCase{"none", 0, 10, 1, 0, 0, kMoscow, 0}, RandomCase{"one", 1, 10, 1, 0, 0, kMoscow, 0},
                    RandomCase{"a_few_wrapped", 37, 20, 2, 0, 0, kMoscow, 0},
                    RandomCase{"collected_at_once", 4096, 4096, 3, 0.1, 0, kMoscow, 0},
                    RandomCase{"one_more_than_collected_at_once", 4097, 5000, 3, 0.1, 0, kMoscow, 0},
                    RandomCase{"ten_thousand_wrapped", 25000, 10000, 5, 0, 0, kMoscow, 0},
                    RandomCase{"many_ties_on_a_centimetre_grid", 30000, 30000, 0.05, 0, 0.01, kMoscow, 0},
                    RandomCase{"every_position_the_same", 9000, 9000, 1, 0, 1e6, kMoscow, 0},
                    RandomCase{"none_with_a_height", 6000, 6000, 4, 1, 0, kMoscow, 0},
                    RandomCase{"half_with_a_height", 20000, 20000, 4, 0.5, 0, kMoscow, 0},
                    RandomCase{"centre_far_off", 20000, 20000, 10, 0, 0, kMoscow, 250000},
                    RandomCase{"across_the_antimeridian", 20000, 15000, 30, 0, 0, kAntimeridian, 3},
                    RandomCase{"two_hundred_thousand", 200000, 200000, 1, 0.01, 0, kMoscow, 0.5}),
    [](const testing::TestParamInfo<RandomCase> &info) { return std::string(info.param.name); });

// A measurement reads the positions kept when it started, whatever is
// stored, dropped or reset before it ends.
TEST(PercentileMeasurement, ReadsThePositionsOfItsStart)
{
    constexpr int capacity = 3 * PositionChunk::Size;
    KeptPositions kept;
    ASSERT_TRUE(kept.Reset(capacity));
    std::vector<GeodeticPoint> positions;
    for (int i = 0; i < capacity; ++i) {
        positions.push_back(PointAtOffset(kMoscow, i % 101, i % 37));
        positions.back().height = kMoscow.height + i % 11;
        kept.Store(positions.back());
    }
    PercentileFigures plain;
    AccuracyPercentiles percentiles;
    ASSERT_TRUE(percentiles.Measure(positions.data(), capacity, kMoscow, plain));

    auto measurement = std::make_unique<PercentileMeasurement>();
    measurement->Start(kept, kMoscow);
    EXPECT_FALSE(measurement->Step(capacity / 2));
    for (int i = 0; i < 2 * capacity; ++i)
        kept.Store(PointAtOffset(kMoscow, 5000, 5000));
    EXPECT_FALSE(measurement->Step(capacity));
    kept.Reset(10);
    kept.Store(kMoscow);
    while (!measurement->Step(1000)) {
    }
    EXPECT_EQ(measurement->Figures().cep95, plain.cep95);
    EXPECT_EQ(measurement->Figures().vertical95, plain.vertical95);
    EXPECT_EQ(measurement->Figures().rmsHorizontal, plain.rmsHorizontal);
}

} // namespace
