#include "profile_form.h"
#include "program_fixture.h"

#include <cmath>

namespace {

const QColor black(0, 0, 0), olive(128, 128, 0), white(255, 255, 255);

// The chart is 716 x 65: the newest column is x 715, the centre line y 32,
// the quarter lines y 16 and 48.
class Profile : public ProgramTest {
protected:
    TProfileForm *profile = nullptr;

    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
        profile = program->windows.ProfileForm;
    }

    // The up-down control's position, as the settings file would give it.
    void ShowAt(int stored)
    {
        Session().SetHeightScaleStep(stored);
        Main().ProfileCheckBox->click();
        ASSERT_TRUE(profile->isVisible());
    }

    // What the window shows after its next repaint, as the dispatch brings it.
    QImage Chart() const
    {
        profile->RepaintIfPending();
        return profile->AltImage->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The rows of column x that have `colour`.
    static std::vector<int> RowsOf(const QImage &chart, int x, const QColor &colour)
    {
        std::vector<int> rows;
        for (int y = 0; y < chart.height(); ++y)
            if (QColor(chart.pixel(x, y)) == colour)
                rows.push_back(y);
        return rows;
    }
};

struct PointCase {
    const char *name;
    int position;
    double d;
    int y;
};

void PrintTo(const PointCase &c, std::ostream *os) { *os << c.name; }

class ProfilePoint : public Profile, public testing::WithParamInterface<PointCase> {};

// The second of two equal points: a short segment from the first, moved one
// pixel left, to the newest column, which holds nothing else but the grid.
TEST_P(ProfilePoint, PlotsAtItsRow)
{
    const PointCase &c = GetParam();
    ShowAt(c.position);
    profile->AddPoint(c.d);
    profile->AddPoint(c.d);
    const QImage chart = Chart();
    EXPECT_EQ(RowsOf(chart, 715, white), std::vector<int>{c.y});
    EXPECT_EQ(QColor(chart.pixel(714, c.y)), white);
    for (int grid : {16, 32, 48})
        if (grid != c.y) {
            EXPECT_EQ(QColor(chart.pixel(715, grid)), olive) << grid;
        }
}

INSTANTIATE_TEST_SUITE_P(Table, ProfilePoint,
                         testing::Values(PointCase{"MinusOneStepAtTheTop", 4, -5, 0},
                                         PointCase{"ZeroOnTheCentreLine", 4, 0, 32},
                                         PointCase{"HalfAStepOnTheLowerQuarterLine", 4, 2.5, 48},
                                         PointCase{"OneStepAtTheBottom", 4, 5, 64},
                                         PointCase{"TruncatesDown", 0, 0.9, 60},
                                         PointCase{"TruncatesTowardZero", 0, -0.9, 3},
                                         PointCase{"NineThousandMetres", 35, -4500, 16}),
                         [](const testing::TestParamInfo<PointCase> &info) { return info.param.name; });

// After many more points than the chart is wide, each column still shows
// its point, the newest at the right.
TEST_F(Profile, LongRunsShowTheLastPointsColumnByColumn)
{
    ShowAt(4); // 5 m from the centre line to the edge
    const double d[] = {-5, 5, -2.5, 0, 2.5};
    const int row[] = {0, 64, 16, 32, 48};
    const int n = 2000;
    for (int i = 0; i < n; ++i)
        profile->AddPoint(d[i % 5]);
    const QImage chart = Chart();
    for (int x = 0; x < 716; ++x) {
        const int i = n - 716 + x;
        ASSERT_EQ(QColor(chart.pixel(x, row[i % 5])), white) << x;
    }
}

TEST_F(Profile, UpAndDownStepThroughTheThirtySixScales)
{
    ShowAt(0);
    EXPECT_EQ(profile->PlusLabel->text(), "+1 m");
    EXPECT_EQ(profile->MinusLabel->text(), "-1 m");
    const int steps[] = {1,   2,   3,   4,   5,   6,   7,   8,    9,    10,   20,   30,   40,   50,   60,   70,   80,   90,
                         100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000};
    for (int i = 1; i < 36; ++i) {
        profile->maxAltUpDown->UpButton->click();
        ASSERT_EQ(profile->maxAltUpDown->Position(), i);
        EXPECT_EQ(profile->Scale(), float(steps[i]));
        EXPECT_EQ(profile->PlusLabel->text(), QString("+%1 m").arg(steps[i]));
        EXPECT_EQ(profile->MinusLabel->text(), QString("-%1 m").arg(steps[i]));
        EXPECT_EQ(Session().Settings().maxAltUpDown, i);
    }
    profile->maxAltUpDown->UpButton->click();
    EXPECT_EQ(profile->PlusLabel->text(), "+9000 m");
    EXPECT_EQ(Session().Settings().maxAltUpDown, 35);
    profile->maxAltUpDown->DownButton->click();
    EXPECT_EQ(profile->PlusLabel->text(), "+8000 m");
    EXPECT_EQ(Session().Settings().maxAltUpDown, 34);
}

TEST_F(Profile, StartCaptionsHaveABlankAfterTheSign)
{
    EXPECT_EQ(profile->PlusLabel->text(), "+ 0 m");
    EXPECT_EQ(profile->MinusLabel->text(), "- 0 m");
}

TEST_F(Profile, StoredPositionOutsideTheRangeIsHeldAtItsEnds)
{
    ShowAt(99);
    EXPECT_EQ(profile->PlusLabel->text(), "+9000 m");
    Main().ProfileCheckBox->click();
    ShowAt(-3);
    EXPECT_EQ(profile->PlusLabel->text(), "+1 m");
    profile->maxAltUpDown->DownButton->click();
    EXPECT_EQ(Session().Settings().maxAltUpDown, 0);
}

TEST_F(Profile, PositionReachesTheSettingsFile)
{
    ShowAt(2);
    profile->maxAltUpDown->UpButton->click();
    program.reset();
    EXPECT_NE(ReadFile(DesktopSettings()).find("maxAltUpDown=3"), std::string::npos);
}

// A change of scale empties the chart; the next point is joined to the
// right end of the lowest grid line.
TEST_F(Profile, NewScaleEmptiesTheChartAndJoinsTheGrid)
{
    ShowAt(4);
    for (int i = 0; i < 10; ++i)
        profile->AddPoint(-5);
    profile->maxAltUpDown->UpButton->click();
    QImage chart = Chart();
    for (int x : {0, 300, 714, 715}) {
        EXPECT_EQ(RowsOf(chart, x, olive), (std::vector<int>{16, 32, 48})) << x;
        EXPECT_TRUE(RowsOf(chart, x, white).empty()) << x;
    }
    profile->AddPoint(-6); // top edge at the new scale of 6 m
    chart = Chart();
    std::vector<int> rising;
    for (int y = 0; y <= 48; ++y)
        rising.push_back(y);
    EXPECT_EQ(RowsOf(chart, 715, white), rising);
}

// Each point moves the earlier ones one pixel left.
TEST_F(Profile, ChartScrollsOnePixelPerPoint)
{
    ShowAt(4);
    const double heights[] = {0, 0, -5, -5, -5, 5, 5, 5};
    for (double d : heights)
        profile->AddPoint(d);
    const QImage chart = Chart();
    EXPECT_EQ(QColor(chart.pixel(715, 64)), white);
    EXPECT_EQ(QColor(chart.pixel(714, 64)), white);
    EXPECT_EQ(QColor(chart.pixel(712, 0)), white);
    EXPECT_EQ(QColor(chart.pixel(711, 0)), white);
    EXPECT_EQ(QColor(chart.pixel(709, 32)), white);
    EXPECT_EQ(QColor(chart.pixel(709, 64)), black);
    EXPECT_EQ(QColor(chart.pixel(0, 32)), olive);
}

// Heights far off the scale, or none at all, are cut at the edge: the
// newest column keeps nothing of the column before it.
TEST_F(Profile, PointsFarOffTheChartAreCutAtItsEdge)
{
    ShowAt(0);
    profile->AddPoint(1e300);
    EXPECT_EQ(QColor(Chart().pixel(715, 64)), white);
    profile->AddPoint(-1e300);
    profile->AddPoint(std::nan(""));
    profile->AddPoint(0);
    const QImage chart = Chart();
    EXPECT_EQ(RowsOf(chart, 715, white).back(), 32);
    // Only the column that the line from far below to far above crossed.
    for (int x = 700; x < 716; ++x)
        EXPECT_EQ(QColor(chart.pixel(x, 64)), x == 712 ? white : black) << x;
}

} // namespace
