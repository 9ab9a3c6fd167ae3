/*
 * Checks a ring of stored positions and the cursor that reads it back for a replot. Each test
 * fills a small history with Store, then reads it by slot through At or oldest first through the
 * cursor. Latitudes mostly serve as labels, so 1, 2, 3 show the order of storing. A cursor needs
 * Restart before Next, and it goes on reading the live history, so later stores and resets reach
 * it.
 */
#include "local_offset.h"
#include "point_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The points in the order a replot draws them.
std::vector<double> OldestFirst(const PointHistory &history)
{
    std::vector<double> latitudes;
    ReplotCursor cursor;
    cursor.Restart(history);
    HistoryPoint p;
    // Next returns false once the newest point has been handed out, so an empty or switched-off
    // history gives an empty list.
    while (cursor.Next(history, p))
        latitudes.push_back(p.latitude);
    return latitudes;
}

TEST(PointHistory, IsOffUntilReset)
{
    PointHistory history;
    EXPECT_EQ(history.Capacity(), 0);
    EXPECT_FALSE(history.Store(1, 2, 3));
    EXPECT_TRUE(OldestFirst(history).empty());
}

// Slots are filled in turn and then taken again: with three of them, points 1 to 5 go to slots 0,
// 1, 2, 0, 1, so 3 is the oldest left and slot 2 is written next.
TEST(PointHistory, KeepsTheLastCapacityPointsOldestFirst)
{
    PointHistory history;
    ASSERT_TRUE(history.Reset(3));
    for (int p = 1; p <= 5; ++p)
        EXPECT_TRUE(history.Store(p, -p, 10 * p));
    EXPECT_EQ(history.At(0).latitude, 4);
    EXPECT_EQ(history.At(1).latitude, 5);
    EXPECT_EQ(history.At(2).latitude, 3);
    EXPECT_EQ(history.At(2).longitude, -3);
    EXPECT_EQ(history.At(2).height, 30);
    EXPECT_EQ(history.NextIndex(), 2);
    EXPECT_TRUE(history.Wrapped());
    EXPECT_EQ(OldestFirst(history), (std::vector<double>{3, 4, 5}));
}

// Kept as offsets from the first point in single precision: a millimetre
// at most up to 10 km from it, also across the antimeridian; no height stays
// no height, and heights are offsets from the first one given.
TEST(PointHistory, KeepsPositionsToAMillimetre)
{
    // The longitude is about 2.65e-6 rad short of pi, under 10 m of ground at this latitude, so an
    // east offset of 40 m already crosses the antimeridian.
    const GeodeticPoint first{0.9734, 3.14159, 150};
    const double offsets[][3] = {{0, 0, 0}, {0.3, -0.2, 152.37}, {-25, 40, 149.25}, {1500, -800, 2875.5},
                                 {-10000, 10000, -12.125}, {7000, 3, 0}};
    PointHistory history;
    ASSERT_TRUE(history.Reset(8));
    std::vector<GeodeticPoint> stored;
    for (const auto &o : offsets) {
        GeodeticPoint p = PointAtOffset(first, o[0], o[1]);
        // The first point has no height, so the reference for heights has to come from the second,
        // 152.37.
        p.height = stored.empty() ? NoHeight : o[2];
        stored.push_back(p);
        history.Store(p.latitude, p.longitude, p.height);
    }
    ASSERT_GT(stored[3].longitude, 0);
    ASSERT_LT(stored[4].longitude, 0) << "past 180 degrees";
    for (int32_t slot = 0; slot < int32_t(stored.size()); ++slot) {
        const HistoryPoint p = history.At(slot);
        const GeodeticPoint &s = stored[size_t(slot)];
        // Both heights are passed as 0, so a missing height cannot spoil the horizontal error.
        const LocalOffset error = LocalOffsetFrom({s.latitude, s.longitude, 0}, {p.latitude, p.longitude, 0});
        EXPECT_LT(std::hypot(error.north, error.east), 1e-3) << "slot " << slot;
        if (std::isnan(s.height))
            EXPECT_TRUE(std::isnan(p.height));
        else
            EXPECT_NEAR(p.height, s.height, 1e-3) << "slot " << slot;
    }
}

TEST(PointHistory, WrapsExactlyWhenFull)
{
    PointHistory history;
    ASSERT_TRUE(history.Reset(2));
    history.Store(1, 0, 0);
    EXPECT_FALSE(history.Wrapped());
    history.Store(2, 0, 0);
    EXPECT_TRUE(history.Wrapped());
    EXPECT_EQ(history.NextIndex(), 0);
    EXPECT_EQ(OldestFirst(history), (std::vector<double>{1, 2}));
}

TEST(PointHistory, ResetEmptiesAndZeroOrNegativeCapacityTurnsItOff)
{
    PointHistory history;
    ASSERT_TRUE(history.Reset(2));
    history.Store(1, 0, 0);
    history.Store(2, 0, 0);
    ASSERT_TRUE(history.Reset(4));
    EXPECT_EQ(history.NextIndex(), 0);
    EXPECT_FALSE(history.Wrapped());
    EXPECT_TRUE(OldestFirst(history).empty());

    for (int32_t capacity : {0, -5}) {
        EXPECT_FALSE(history.Reset(capacity));
        EXPECT_EQ(history.Capacity(), 0);
        EXPECT_FALSE(history.Store(1, 0, 0));
    }
}

TEST(ReplotCursor, ReachesPointsStoredWhileItRuns)
{
    PointHistory history;
    ASSERT_TRUE(history.Reset(5));
    history.Store(1, 0, 0);
    history.Store(2, 0, 0);
    ReplotCursor cursor;
    cursor.Restart(history);
    HistoryPoint p;
    ASSERT_TRUE(cursor.Next(history, p));
    EXPECT_EQ(p.latitude, 1);
    history.Store(3, 0, 0);
    history.Store(4, 0, 0);
    std::vector<double> rest;
    while (cursor.Next(history, p))
        rest.push_back(p.latitude);
    EXPECT_EQ(rest, (std::vector<double>{2, 3, 4}));
}

// A reset to a smaller buffer while a replot is in the older part of a
// wrapped one: the cursor reads nothing beyond the new buffer's end.
TEST(ReplotCursor, StaysInsideABufferResetSmaller)
{
    PointHistory history;
    ASSERT_TRUE(history.Reset(10));
    // Thirteen points in ten slots: 11, 12 and 13 take slots 0 to 2 again, and the oldest left, 4,
    // is in slot 3, where the cursor starts.
    for (int p = 1; p <= 13; ++p)
        history.Store(p, 0, 0);
    ReplotCursor cursor;
    cursor.Restart(history);
    HistoryPoint p;
    ASSERT_TRUE(cursor.Next(history, p));
    EXPECT_EQ(p.latitude, 4);
    ASSERT_TRUE(history.Reset(2));
    // The cursor had moved past slot 3, outside the two slots there are now. It has to find
    // nothing in the emptied history, then pick up the first point stored after the reset.
    EXPECT_FALSE(cursor.Next(history, p));
    history.Store(20, 0, 0);
    ASSERT_TRUE(cursor.Next(history, p));
    EXPECT_EQ(p.latitude, 20);
    EXPECT_FALSE(cursor.Next(history, p));
}

} // namespace
