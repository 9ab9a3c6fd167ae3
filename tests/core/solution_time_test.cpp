// Days of the civil calendar, and UTC of a week and time of the week.

#include "solution_time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(SolutionTime, CivilDaysBothWays)
{
    struct Case {
        CivilDate date;
        int32_t days;
    };
    const Case cases[] = {
        {{1970, 1, 1}, 0},       {{1969, 12, 31}, -1},    {{1999, 8, 22}, 10825}, {{2000, 2, 29}, 11016},
        {{2024, 5, 1}, 19844},   {{1900, 3, 1}, -25508},  {{2100, 3, 1}, 47541},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(DaysSince1970(c.date), c.days);
        const CivilDate back = CivilDateOf(c.days);
        EXPECT_EQ(back.year, c.date.year);
        EXPECT_EQ(back.month, c.date.month);
        EXPECT_EQ(back.day, c.date.day);
    }
}

// UTC of every day of the weeks of one rollover era agrees with the date
// text that the windows show for it.
TEST(SolutionTime, WeekTimeAgreesWithTheDateText)
{
    for (int32_t week = 0; week < 1024; ++week)
        for (int32_t day = 0; day < 7; ++day) {
            const int32_t seconds = day * 86400 + 43200;
            SolutionTime time;
            SetUtc(time, UnixMsOfWeekTime(week, int64_t(seconds) * 1000));
            const CivilDate date = CivilDateOf(time.utcDay);
            char text[16];
            std::snprintf(text, sizeof text, "%02d.%02d.%02d", date.day, date.month, date.year % 100);
            ASSERT_EQ(std::string(text), DateText(seconds, week).view()) << "week " << week << " day " << day;
            ASSERT_EQ(time.utcMsOfDay, 43200000);
            ASSERT_EQ(UtcMilliseconds(time), UnixMsOfWeekTime(week, int64_t(seconds) * 1000));
        }
}

TEST(SolutionTime, TimeBeforeTheWeekFallsOnTheDayBefore)
{
    SolutionTime time;
    SetUtc(time, UnixMsOfWeekTime(0, -1));
    EXPECT_EQ(time.utcDay, DaysSince1970({1999, 8, 21}));
    EXPECT_EQ(time.utcMsOfDay, 86399999);
}

} // namespace
