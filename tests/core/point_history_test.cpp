#include "point_history.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The points in the order a replot draws them.
std::vector<double> OldestFirst(const PointHistory &history)
{
    std::vector<double> latitudes;
    ReplotCursor cursor;
    cursor.Restart(history);
    while (const HistoryPoint *p = cursor.Next(history))
        latitudes.push_back(p->latitude);
    return latitudes;
}

TEST(PointHistory, IsOffUntilReset)
{
    PointHistory history;
    EXPECT_EQ(history.Capacity(), 0);
    EXPECT_FALSE(history.Store(1, 2, 3));
    EXPECT_TRUE(OldestFirst(history).empty());
}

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
    EXPECT_EQ(cursor.Next(history)->latitude, 1);
    history.Store(3, 0, 0);
    history.Store(4, 0, 0);
    std::vector<double> rest;
    while (const HistoryPoint *p = cursor.Next(history))
        rest.push_back(p->latitude);
    EXPECT_EQ(rest, (std::vector<double>{2, 3, 4}));
}

// A reset to a smaller buffer while a replot is in the older part of a
// wrapped one: the cursor reads nothing beyond the new buffer's end.
TEST(ReplotCursor, StaysInsideABufferResetSmaller)
{
    PointHistory history;
    ASSERT_TRUE(history.Reset(10));
    for (int p = 1; p <= 13; ++p)
        history.Store(p, 0, 0);
    ReplotCursor cursor;
    cursor.Restart(history);
    EXPECT_EQ(cursor.Next(history)->latitude, 4);
    ASSERT_TRUE(history.Reset(2));
    EXPECT_EQ(cursor.Next(history), nullptr);
    history.Store(20, 0, 0);
    EXPECT_EQ(cursor.Next(history)->latitude, 20);
    EXPECT_EQ(cursor.Next(history), nullptr);
}

} // namespace
