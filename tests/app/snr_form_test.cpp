#include "frame_encoders.h"
#include "offscreen_bitmap.h"
#include "program_fixture.h"
#include "snr_form.h"
#include "toolkit_font.h"
#include "visual_form.h"

namespace {

const QColor blue(0, 0, 255), red(255, 0, 0), green(0, 128, 0), orange(255, 127, 0), white(255, 255, 255),
    black(0, 0, 0);

struct Satellite {
    uint8_t system, number, snr;
};

// The bars sit on the base line y 50; bar i spans x 25i + 15 to 25i + 34.
class SnrBars : public ProgramTest {
protected:
    TSNRForm *snr = nullptr;
    QImage shown;

    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
        snr = program->windows.SNRForm;
        Main().SNRCheckBox->click();
    }

    // A BINR satellite list through the recorder's dispatch.
    void Receive(const std::vector<Satellite> &satellites)
    {
        BinrSatelliteList list;
        list.count = int(satellites.size());
        for (size_t i = 0; i < satellites.size(); ++i)
            list.entries[i] = {satellites[i].system, satellites[i].number, 0, 30, 100, satellites[i].snr};
        ByteStream frame;
        AppendFrame(frame, list);
        if (Rec().Mode() != RecorderMode::Pause)
            HoldPlayback(Protocol::Binr);
        Rec().ReceiveData(frame.data(), int32_t(frame.size()));
        shown = Shown();
    }

    QImage Shown() const
    {
        snr->RepaintIfPending(); // as the dispatch does after each chunk
        return snr->SNRImage->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QColor At(int x, int y) const { return QColor(shown.pixel(x, y)); }

    bool Has(const QColor &colour, const QRect &box) const
    {
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (At(x, y) == colour)
                    return true;
        return false;
    }

    // The satellite label under bar i reads `text`: the same pixels as the
    // text drawn alone, bold black on the button face, at (25i + 16, 53).
    void ExpectLabel(int bar, const QString &text) const
    {
        OffscreenBitmap expected(shown.width(), shown.height());
        expected.Fill(snr->ButtonFace());
        expected.SetBrushColor(snr->ButtonFace());
        expected.SetFont(ToolkitFont(true));
        expected.SetFontColor(black);
        const int left = 25 * bar + 16;
        expected.TextOut(left, 53, text);
        const int right = std::min(left + expected.TextExtent(text).width(), shown.width());
        for (int y = 53; y < shown.height(); ++y)
            for (int x = left; x < right; ++x)
                ASSERT_EQ(At(x, y), expected.Pixel(x, y)) << "label " << text.toStdString() << " at " << x << "," << y;
    }
};

struct BarCase {
    const char *name;
    std::vector<Satellite> satellites;
    struct Probe {
        int x, y;
        QColor colour;
    };
    std::vector<Probe> probes;
    std::vector<std::pair<int, QString>> labels;
    bool ratioText; // white text in the first bar's foot
};

void PrintTo(const BarCase &c, std::ostream *os) { *os << c.name; }

class SnrBar : public SnrBars, public testing::WithParamInterface<BarCase> {};

TEST_P(SnrBar, DrawsBarsLabelsAndRatios)
{
    const BarCase &c = GetParam();
    Receive(c.satellites);
    const QColor face = snr->ButtonFace();
    for (const BarCase::Probe &p : c.probes) {
        const QColor want = p.colour.isValid() ? p.colour : face;
        EXPECT_EQ(At(p.x, p.y), want) << "at " << p.x << "," << p.y;
    }
    for (const auto &[bar, text] : c.labels)
        ExpectLabel(bar, text);
    EXPECT_EQ(Has(white, QRect(18, 37, 17, 13)), c.ratioText);
}

const QColor ground; // invalid: the button face

INSTANTIATE_TEST_SUITE_P(
    Table, SnrBar,
    testing::Values(
        // 50 - (35 * 50) / 40 = 7
        BarCase{"Gps7At45",
                {{1, 7, 45}},
                {{15, 7, blue}, {34, 7, blue}, {15, 49, blue}, {34, 49, blue}, {15, 6, ground}, {14, 20, ground},
                 {35, 20, ground}, {16, 50, black}},
                {{0, "7"}},
                true},
        BarCase{"Ratio9DrawsOnlyTheNumber", {{1, 7, 9}}, {{20, 49, ground}, {20, 40, ground}}, {{0, "7"}}, false},
        BarCase{"Ratio10IsABarOfNoHeight", {{1, 7, 10}}, {{15, 36, ground}, {34, 36, ground}, {16, 50, black}}, {{0, "7"}}, true},
        BarCase{"EmptyEntriesTakeNoPlace",
                {{0, 4, 40}, {2, 3, 40}, {0, 9, 40}, {1, 5, 40}},
                {{20, 20, red}, {45, 20, blue}, {70, 20, ground}},
                {{0, "3"}, {1, "5"}},
                true},
        BarCase{"GllNumber51IsGA", {{8, 51, 40}}, {{20, 20, orange}}, {{0, "GA"}}, true},
        BarCase{"GllNumber52IsGB", {{8, 52, 40}}, {{20, 20, orange}}, {{0, "GB"}}, true},
        BarCase{"SbasIsGreen", {{4, 125, 40}}, {{20, 20, green}}, {{0, "125"}}, true},
        // BINR numbers GPS satellites above 32 as the "Q" system's.
        BarCase{"QSatellite193", {{1, 225, 40}}, {{20, 20, green}}, {{0, "Q193"}}, true},
        BarCase{"UnknownSystemHidesOnlyTheBar", {{3, 9, 40}}, {{20, 20, ground}}, {{0, "9"}}, true},
        BarCase{"AboveFiftyIsCutAtTheTop", {{2, 1, 60}}, {{20, 0, red}, {20, 49, red}}, {{0, "1"}}, true}),
    [](const testing::TestParamInfo<BarCase> &info) { return info.param.name; });

TEST_F(SnrBars, ScaleLinesAndAnEmptyTableLeaveTheScaleAlone)
{
    snr->DrawGrid();
    const QImage grid = Shown();
    shown = grid;
    const QColor face = snr->ButtonFace();
    for (QPoint p : {QPoint(5, 0), QPoint(5, 49), QPoint(5, 50), QPoint(800, 50), QPoint(6, 12), QPoint(800, 12),
                     QPoint(800, 25), QPoint(800, 37)})
        EXPECT_EQ(At(p.x(), p.y()), black) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(4, 20), QPoint(6, 11), QPoint(400, 13), QPoint(400, 51), QPoint(400, 64)})
        EXPECT_EQ(At(p.x(), p.y()), face) << p.x() << "," << p.y();
    Receive({});
    EXPECT_EQ(shown, grid);
}

// The bars follow the table only while the main window's box is checked.
TEST_F(SnrBars, RedrawnOnlyWhileSnrCheckBoxIsChecked)
{
    Receive({{1, 7, 45}});
    EXPECT_EQ(At(20, 20), blue);
    Main().SNRCheckBox->click();
    EXPECT_FALSE(snr->isVisible());
    Receive({{2, 7, 45}});
    EXPECT_EQ(At(20, 20), blue);
    Main().SNRCheckBox->click();
    EXPECT_EQ(Shown().pixel(20, 20), snr->ButtonFace().rgb()) << "showing the window draws the empty scale";
}

TEST_F(SnrBars, ThirtyThirdBarIsCutAndLaterOnesFallOutside)
{
    std::vector<Satellite> many;
    for (uint8_t n = 1; n <= 64; ++n)
        many.push_back({2, n, 40});
    Receive(many);
    EXPECT_EQ(At(25 * 31 + 15, 20), red);
    EXPECT_EQ(At(800, 20), red);
    EXPECT_EQ(At(25 * 30 + 36, 20), snr->ButtonFace());
}

} // namespace
