#include "frame_encoders.h"
#include "offscreen_bitmap.h"
#include "program_fixture.h"
#include "snr_form.h"
#include "toolkit_font.h"
#include "visual_form.h"

#include <tuple>

namespace {

const QColor blue(0, 0, 255), red(255, 0, 0), green(0, 128, 0), orange(255, 127, 0), white(255, 255, 255),
    black(0, 0, 0);

struct Satellite {
    uint8_t system, number, snr;
};

// The bars sit on the base line y 50; with one signal a satellite, bar i
// spans x 25i + 15 to 25i + 34.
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

    // Sentences through the recorder's dispatch, as a playback hands them over.
    void ReceiveNmea(const std::vector<std::string> &sentences)
    {
        std::string text;
        for (const std::string &s : sentences)
            text += s + "\r\n";
        if (Rec().Mode() != RecorderMode::Pause || Rec().ProtocolKind() != Protocol::Nmea)
            HoldPlayback(Protocol::Nmea);
        Rec().ReceiveData(reinterpret_cast<const uint8_t *>(text.data()), int32_t(text.size()));
        shown = Shown();
    }

    // The text at (x, y) reads `text`: the same pixels as the text drawn
    // alone, black on the button face, 12 rows of it.
    void ExpectText(int x, int y, const QString &text, bool bold) const
    {
        OffscreenBitmap expected(shown.width(), shown.height());
        expected.Fill(snr->ButtonFace());
        expected.SetBrushColor(snr->ButtonFace());
        expected.SetFont(ToolkitFont(bold));
        expected.SetFontColor(black);
        expected.TextOut(x, y, text);
        const int right = std::min(x + expected.TextExtent(text).width(), shown.width());
        for (int row = y; row < y + 12; ++row)
            for (int column = x; column < right; ++column)
                ASSERT_EQ(At(column, row), expected.Pixel(column, row))
                    << "text " << text.toStdString() << " at " << column << "," << row;
    }

    // The satellite label under the bars of a satellite that spans x from
    // `left`, `width` pixels: centred, bold, at y 53.
    void ExpectLabel(int left, int width, const QString &text) const
    {
        OffscreenBitmap measure(1, 1);
        measure.SetFont(ToolkitFont(true));
        ExpectText(left + (width - measure.TextExtent(text).width() + 1) / 2, 53, text, true);
    }
    // The same under bar i of satellites with one signal each (25i + 15, 20 wide).
    void ExpectLabel(int bar, const QString &text) const { ExpectLabel(25 * bar + 15, 20, text); }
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
                {{0, "G7"}},
                true},
        BarCase{"Ratio9DrawsOnlyTheLabel", {{1, 7, 9}}, {{20, 49, ground}, {20, 40, ground}}, {{0, "G7"}}, false},
        BarCase{"Ratio10IsABarOfNoHeight", {{1, 7, 10}}, {{15, 36, ground}, {34, 36, ground}, {16, 50, black}}, {{0, "G7"}}, true},
        BarCase{"EmptyEntriesTakeNoPlace",
                {{0, 4, 40}, {2, 3, 40}, {0, 9, 40}, {1, 5, 40}},
                {{20, 20, red}, {45, 20, blue}, {70, 20, ground}},
                {{0, "R3"}, {1, "G5"}},
                true},
        // Galileo 51 and 52 no longer read "GA" and "GB", the talkers' names.
        BarCase{"GalileoIsE", {{8, 51, 40}}, {{20, 20, orange}}, {{0, "E51"}}, true},
        BarCase{"SbasIsGreen", {{4, 125, 40}}, {{20, 20, green}}, {{0, "S25"}}, true},
        // BINR numbers GPS satellites above 32 as the "Q" system's; "Q193"
        // is too wide for its place, the number stands alone.
        BarCase{"QSatellite8", {{1, 40, 40}}, {{20, 20, green}}, {{0, "Q8"}}, true},
        BarCase{"QSatellite193", {{1, 225, 40}}, {{20, 20, green}}, {{0, "193"}}, true},
        BarCase{"UnknownSystemHidesOnlyTheBar", {{3, 9, 40}}, {{20, 20, ground}}, {{0, "9"}}, true},
        BarCase{"AboveFiftyIsCutAtTheTop", {{2, 1, 60}}, {{20, 0, red}, {20, 49, red}}, {{0, "R1"}}, true}),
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

// More satellites than 20-pixel bars can take (a four-system receiver sees
// 40): the bars narrow so that every satellite has its bar.
TEST_F(SnrBars, EverySatelliteHasItsBar)
{
    std::vector<Satellite> many;
    for (uint8_t n = 1; n <= 64; ++n)
        many.push_back({2, n, 40});
    Receive(many);
    // Bars 9 pixels wide, 12 apart: (801 - 15 - 63 * 3) / 64 = 9.
    for (int i : {0, 31, 63}) {
        EXPECT_EQ(At(15 + 12 * i, 20), red) << i;
        EXPECT_EQ(At(15 + 12 * i + 8, 20), red) << i;
        EXPECT_EQ(At(15 + 12 * i + 9, 20), snr->ButtonFace()) << i;
    }
    EXPECT_EQ(At(800, 20), snr->ButtonFace());
    EXPECT_FALSE(Has(white, QRect(15, 37, 780, 13))) << "no room for the ratios";
}

const QColor paleBlue(127, 127, 255), violet(150, 0, 200), paleViolet(202, 127, 227);

// Each signal of a satellite a bar, side by side, in the order of the bands:
// the system's first signal in its colour, the second paler. Under the
// marks, each signal's name after a swatch of its colour.
TEST_F(SnrBars, EachSignalOfASatelliteIsABar)
{
    ReceiveNmea({"$GPGSV,1,1,01,07,40,083,45,1", "$GPGSV,1,1,01,07,40,083,30,7", "$GBGSV,1,1,01,21,40,083,35,5",
                 "$GBGSV,1,1,01,21,40,083,40,1"});
    // G7: L1 at 15 to 34, top 7 (45 dB); L5 at 36 to 55, top 25 (30 dB).
    // C21 5 pixels on: B1I at 61 to 80 (40 dB, top 13), B2a at 82 to 101.
    const QColor face = snr->ButtonFace();
    for (const auto &[x, y, colour] : std::vector<std::tuple<int, int, QColor>>{
             {15, 7, blue},    {34, 49, blue},   {35, 30, face},      {36, 25, paleBlue}, {55, 49, paleBlue},
             {45, 24, face},   {56, 30, face},   {60, 30, face},      {61, 13, violet},   {80, 49, violet},
             {81, 30, face},   {82, 19, paleViolet}, {101, 49, paleViolet}, {102, 30, face}}) {
        EXPECT_EQ(At(x, y), colour) << x << "," << y;
    }
    ExpectLabel(15, 41, "G7");
    ExpectLabel(61, 41, "C21");
    // The names: L1, L5, B1I, B2a, each 11 pixels after its 9-pixel swatch.
    std::vector<QColor> swatches;
    for (int x = 15; x < 300; ++x)
        if (At(x, 70) != face && At(x, 70) != black && (swatches.empty() || swatches.back() != At(x, 70)))
            swatches.push_back(At(x, 70));
    EXPECT_EQ(swatches, (std::vector<QColor>{blue, paleBlue, violet, paleViolet}));
    int x = 15;
    OffscreenBitmap measure(1, 1);
    measure.SetFont(ToolkitFont(false));
    for (const char *name : {"L1", "L5", "B1I", "B2a"}) {
        ExpectText(x + 11, 65, name, false);
        x += 11 + measure.TextExtent(name).width() + 8;
    }
}

// Each satellite has a place for two bars when a system has two signals,
// each signal at its own: a satellite heard on L5 alone shows it in L5's
// place, an SBAS satellite its L1 bar and the gap beside it.
TEST_F(SnrBars, EachSignalKeepsItsPlace)
{
    ReceiveNmea({"$GPGSV,1,1,02,07,40,083,45,08,40,083,05,1", "$GPGSV,1,1,02,07,40,083,30,08,40,083,40,7",
                 "$GPGSV,1,1,02,07,40,083,45,36,40,083,40,1", "$GPGSV,1,1,02,07,40,083,30,08,40,083,40,7"});
    // G7 at 15 (L1) and 36 (L5); 8 at 61: its L1 below 10 dB, L5 at 82;
    // S23 at 107, nothing at 128.
    const QColor face = snr->ButtonFace();
    for (const auto &[x, colour] : std::vector<std::pair<int, QColor>>{
             {20, blue}, {40, paleBlue}, {66, face}, {86, paleBlue}, {112, green}, {132, face}}) {
        EXPECT_EQ(At(x, 30), colour) << x;
    }
    ExpectLabel(15, 41, "G7");
    ExpectLabel(61, 41, "8");
    ExpectLabel(107, 41, "S23");
}

// A binary list names no signal: no names under the marks.
TEST_F(SnrBars, UnnamedSignalsHaveNoNames)
{
    Receive({{1, 7, 45}, {8, 3, 40}});
    EXPECT_FALSE(Has(black, QRect(0, 65, 801, 12)));
    EXPECT_FALSE(Has(blue, QRect(0, 65, 801, 12)));
}

} // namespace
