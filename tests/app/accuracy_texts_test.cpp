// The texts of counters and offsets that must fit beside their captions.

#include "accuracy_texts.h"
#include "toolkit_font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(AccuracyTexts, CountIsWholeWhileItFitsThenInThousandsOrMillions)
{
    QFont font = ToolkitFont(true);
    const QFontMetrics metrics(font);
    const int fourDigits = metrics.horizontalAdvance(QStringLiteral("9999"));
    const int sevenDigits = metrics.horizontalAdvance(QStringLiteral("1250000"));
    EXPECT_EQ(CountText(0, metrics, fourDigits), "0");
    EXPECT_EQ(CountText(9999, metrics, fourDigits), "9999");
    EXPECT_EQ(CountText(12345, metrics, fourDigits), "12k");
    EXPECT_EQ(CountText(1250000, metrics, sevenDigits), "1250000");
    // One pixel short of seven digits, the count goes to thousands, cut off and not rounded:
    // 1250999 gives 1250k, not 1251k.
    EXPECT_EQ(CountText(1250999, metrics, sevenDigits - 1), "1250k");
    const int room = metrics.horizontalAdvance(QStringLiteral("2147M"));
    EXPECT_EQ(CountText(2147483647, metrics, room), "2147M");
    // The same room of five characters must hold whatever form is chosen, for counts of one to ten
    // digits.
    for (int count : {7, 12345, 1250000, 2147483647})
        EXPECT_LE(metrics.horizontalAdvance(CountText(count, metrics, room)), room) << count;
}

TEST(AccuracyTexts, OffsetInMetresUpTo100KmThenInKilometres)
{
    // The unit follows the magnitude, so -99999.99 stays in metres and 100000 is already in
    // kilometres. Kilometres are rounded and grouped by thousands: 123456789 m is 123456.789 km,
    // shown as 123 457. A value as large as 1e13, or not a number, becomes asterisks.
    const struct {
        double metres;
        const char *text;
    } cases[] = {
        {0, "0.00 m"},
        {-3.456, "-3.46 m"},
        {92123.05, "92123.05 m"},
        {-99999.99, "-99999.99 m"},
        {100000, "100 km"},
        {5712345.67, "5 712 km"},
        {-20015086, "-20 015 km"},
        {123456789, "123 457 km"},
        {1e13, "****** km"},
        {std::numeric_limits<double>::quiet_NaN(), "****** km"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OffsetText(c.metres).toStdString(), c.text) << c.metres;
}
