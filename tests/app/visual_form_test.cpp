// The visual plot: scale and pixels of positions, marks and their density
// grey, offsets, the reference edits, recentring, needles, the replot of the
// point history around playback, and the clipboard report.

#include "scratch_decoders.h"
#include "frame_encoders.h"
#include "offscreen_bitmap.h"
#include "options_form.h"
#include "position_form.h"
#include "program_fixture.h"
#include "statistic_form.h"
#include "toolkit_font.h"
#include "visual_form.h"
#include "visual_logo.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

// With these the tests work out metres per radian themselves, so the expected offsets do not come
// from the window under test.
constexpr double pi = 3.14159265358979323846;
constexpr double equatorRadius = 6378137;
constexpr double eccentricitySquared = 0.00669437999014;
const QColor black(0, 0, 0), red(255, 0, 0), green(0, 128, 0), white(255, 255, 255);
// An index into the radius table, not a length: entry 18 is the 1 m radius, as the RadiusTable
// test confirms.
constexpr int radiusOneMetre = 18;

std::string Text(const QLabel *label) { return label->text().toLatin1().toStdString(); }

// Runs the program with the statistics and plot windows open, a 1 m ring radius and a fixed
// reference. Solution takes the whole way through frame, decoder and statistics window; StorePoint
// only fills the history. Plot reads the lasting plot, Shown the picture on display, which also
// carries the needles.
class VisualForm : public ProgramTest {
protected:
    std::unique_ptr<ScratchDecoders> decoders = std::make_unique<ScratchDecoders>();
    TVisualForm *visual = nullptr;
    TStatisticForm *statistic = nullptr;
    // The reference: 60 degrees north, 30 east, 100 m.
    const double b0 = 60 * pi / 180, l0 = 30 * pi / 180, h0 = 100;

    // The order matters: the windows exist only after Start, and the radius step is stored before
    // the plot window opens, because showing it takes the step from the settings. The reset comes
    // last, so that the plot begins empty under the new reference.
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
        visual = program->windows.VisualForm;
        statistic = program->windows.StatisticForm;
        Session().SetRadiusStep(radiusOneMetre);
        Main().StatisticCheckBox->click();
        Main().VisualCheckBox->click();
        Session().SetReference({b0, l0, h0});
        visual->ResetPlot();
    }

    // Metres per radian at the reference: the radii of curvature of the
    // meridian and of the prime vertical, with the reference's height.
    double MetresNorth() const
    {
        // At 60 degrees the squared sine is 0.75 and w is about 0.99749, which gives some 6 383
        // 550 m per radian north. East, where the cosine halves the radius, it is about 3 197 150
        // m.
        const double w = std::sqrt(1 - eccentricitySquared * std::sin(b0) * std::sin(b0));
        return equatorRadius * (1 - eccentricitySquared) / (w * w * w) + h0;
    }
    double MetresEast() const
    {
        const double w = std::sqrt(1 - eccentricitySquared * std::sin(b0) * std::sin(b0));
        return std::cos(b0) * (equatorRadius / w + h0);
    }

    // A position so many metres north and east of the reference, as the
    // plot measures them.
    std::pair<double, double> Offset(double north, double east) const
    {
        // Linear in both directions, with the factors taken at the reference and not at the
        // target, so a test can name an offset in metres and expect the same figure back.
        return {b0 + north / MetresNorth(), l0 + east / MetresEast()};
    }

    // One accepted BINR solution through the statistics window.
    void Solution(double north, double east, double height = 100, double vn = 0, double ve = 0)
    {
        // Packs the position into a real frame and decodes it byte by byte, so the plot gets its
        // solution by way of the decoder and the statistics window.
        const auto [b, l] = Offset(north, east);
        BinrPvtVector pvt;
        pvt.SetLatitude(b);
        pvt.SetLongitude(l);
        pvt.SetHeight(height);
        pvt.SetVelocityNorth(vn);
        pvt.SetVelocityEast(ve);
        pvt.SetNavStatus(0x01);
        ByteStream bytes;
        AppendFrame(bytes, pvt);
        // This b is a byte of the frame and hides the latitude of the same name above.
        for (uint8_t b : bytes)
            decoders->binr.PushByte(b);
        statistic->Take(SolutionFromBinr(decoders->binr));
    }

    // A point straight into the session's history, not plotted.
    void StorePoint(double latitude, double longitude, double height)
    {
        ::Solution s;
        // The type needs its leading :: above, because within this class the plain name means the
        // method Solution.
        s.latitude = latitude;
        s.longitude = longitude;
        s.height = height;
        s.heightGiven = true;
        Session().AddPoint(s);
    }

    QColor Plot(int x, int y) const { return visual->PlotPicture().Pixel(x, y); }

    // Asks for a repaint and carries it out at once, so the result does not hang on the event
    // loop. Some tests call it only to bring the offset labels up to date and drop the image. The
    // conversion gives a known pixel format to read colours from.
    QImage Shown() const
    {
        visual->RequestImage();
        visual->RepaintIfPending(); // as the dispatch does after each chunk
        return visual->Image->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The replot advances in the event loop, so waiting means processing events, at most 5 ms a
    // turn. After a minute it gives up with false, and a stuck replot fails the test instead of
    // hanging it.
    bool WaitForReplot()
    {
        QElapsedTimer timer;
        timer.start();
        while (Session().Replotting()) {
            if (timer.elapsed() > 60000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
};

// The 12 pixels of a mark at (x, y).
std::vector<QPoint> MarkPixels(int x, int y)
{
    // Rows of 2, 4, 4 and 2 pixels from the bottom up. The mark is not centred on its position: it
    // spans x - 1 to x + 2 and y - 2 to y + 1, which matters when a test picks a pixel near its
    // edge.
    return {{x, y + 1}, {x + 1, y + 1}, {x - 1, y},     {x, y},         {x + 1, y},  {x + 2, y},
            {x - 1, y - 1}, {x, y - 1}, {x + 1, y - 1}, {x + 2, y - 1}, {x, y - 2}, {x + 1, y - 2}};
}

// --- Scale and pixels ------------------------------------------------------------

TEST(RadiusTable, RunsFromCentimetresToNinetyKilometres)
{
    // The values fit nine steps to a decade, 1 to 9 times a power of ten: step 22 is 18 + 4, so 5
    // m, and step 62 is 54 + 8, so 9 times 10 000 m.
    EXPECT_FLOAT_EQ(TVisualForm::RadiusTable(0), 0.01f);
    EXPECT_FLOAT_EQ(TVisualForm::RadiusTable(9), 0.1f);
    EXPECT_FLOAT_EQ(TVisualForm::RadiusTable(radiusOneMetre), 1);
    EXPECT_FLOAT_EQ(TVisualForm::RadiusTable(22), 5);
    EXPECT_FLOAT_EQ(TVisualForm::RadiusTable(62), 90000);
}

TEST(RingLabel, GeneralFormatWithFiveDigits)
{
    // The float values 0.1f and 0.01f are not exact as doubles; five digits round the excess away.
    // 20000 still fits in five digits, while 100000 needs six and turns to an exponent.
    const std::pair<double, const char *> cases[] = {
        {1, " 1m "},          {2, " 2m "},          {double(0.1f), " 0.1m "}, {double(0.01f), " 0.01m "},
        {20000, " 20000m "}, {100000, " 1e+05m "}, {180000, " 1.8e+05m "},
    };
    for (const auto &[metres, text] : cases)
        EXPECT_EQ(TVisualForm::RingLabel(metres).toStdString(), text);
}

TEST_F(VisualForm, OneMetreRingsAndTheirLabels)
{
    EXPECT_FLOAT_EQ(visual->Radius(), 1);
    // Pixels per metre: a sixth of the 295 pixel side for a radius of 1 m, so the rings lie 49
    // pixels apart.
    EXPECT_NEAR(visual->Scale(), 49.1667, 1e-4);
    // Right of the vertical axis, 30 pixels below the horizontal one, the
    // rings of 49, 98 and 147 pixels cross at 147 + sqrt(r^2 - 30^2).
    const QColor olive(128, 128, 0);
    std::vector<int> crossings;
    // Counts only the left edge of each run of olive, so a ring several pixels wide is one
    // crossing. The expected places are near 185.7, 240.3 and 290.9.
    for (int x = 148; x < 295; ++x)
        if (Plot(x, 177) == olive && Plot(x - 1, 177) != olive)
            crossings.push_back(x);
    ASSERT_EQ(crossings.size(), 3u) << ::testing::PrintToString(crossings);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(crossings[i], 147 + std::sqrt(std::pow(49.0 * (i + 1), 2) - 900), 2.5);
    EXPECT_EQ(Plot(147, 20), olive);
    EXPECT_EQ(Plot(20, 147), olive);

    // Draws the labels afresh with the same font and colours and compares their boxes pixel by
    // pixel. Each starts 10 pixels left of its ring: 196 - 10 = 186 and 245 - 10 = 235.
    OffscreenBitmap expected(295, 295);
    expected.Fill(Qt::black);
    expected.SetFont(ToolkitFont());
    expected.SetBrushColor(Qt::black);
    expected.SetFontColor(QColor(0, 255, 0));
    for (const auto &[x, text] : {std::pair{186, " 1m "}, std::pair{235, " 2m "}}) {
        expected.TextOut(x, 141, text);
        const QSize size = expected.TextExtent(text);
        for (int y = 141; y < 141 + size.height(); ++y)
            for (int px = x; px < x + size.width(); ++px)
                ASSERT_EQ(Plot(px, y), expected.Pixel(px, y)) << text << " at " << px << "," << y;
    }
}

// An offset from the reference in metres and the pixel it must fall on. Rows count downwards, so
// north lowers y.
struct PixelCase {
    const char *name;
    double north, east;
    QPoint pixel;
};

TEST_F(VisualForm, PositionToPixel)
{
    // The centre is 147 and a metre 49.17 pixels, with the fraction dropped: 147 + 49.17 = 196.17
    // gives 196, but 147 - 49.17 = 97.83 gives 97. So north and west land one pixel further out
    // than south and east.
    const PixelCase cases[] = {
        {"reference", 0, 0, {147, 147}},    {"1 m north", 1, 0, {147, 97}}, {"1 m south", -1, 0, {147, 196}},
        {"1 m east", 0, 1, {196, 147}},     {"1 m west", 0, -1, {97, 147}}, {"3 m north-east", 2, 2, {245, 48}},
    };
    for (const PixelCase &c : cases) {
        const auto [b, l] = Offset(c.north, c.east);
        const PlotPosition at = visual->PositionToPixel(b, l);
        EXPECT_EQ(QPoint(at.x, at.y), c.pixel) << c.name;
        // The position carries its offsets in metres too, and they must undo what Offset did, to a
        // nanometre.
        EXPECT_NEAR(at.north, c.north, 1e-9) << c.name;
        EXPECT_NEAR(at.east, c.east, 1e-9) << c.name;
    }
    // Across the date line the offset stays small.
    Session().SetReference({0, pi - 1e-7, 0});
    // The plain difference of the longitudes is nearly a full turn; wrapped, it is 2e-7 radians,
    // about 1.28 m. At the equator with zero height the equator radius is itself the metres per
    // radian.
    const PlotPosition across = visual->PositionToPixel(0, -pi + 1e-7);
    EXPECT_NEAR(across.east, 2e-7 * equatorRadius, 1e-6);
}

// --- Marks ----------------------------------------------------------------------

TEST_F(VisualForm, FirstSolutionDrawsOnlyItsRedMark)
{
    // A deep copy, so that the drawing which follows cannot change the picture it is compared
    // with.
    const QImage before = visual->PlotPicture().Image().copy();
    Solution(1, 0);
    const QImage after = visual->PlotPicture().Image();
    std::vector<QPoint> changed;
    for (int y = 0; y < 295; ++y)
        for (int x = 0; x < 295; ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                changed.push_back({x, y});
                EXPECT_EQ(QColor(after.pixel(x, y)), red);
            }
    EXPECT_EQ(changed.size(), 12u) << "minus any mark pixel that was red already";
    for (const QPoint &p : MarkPixels(147, 97))
        EXPECT_EQ(Plot(p.x(), p.y()), red);
}

TEST_F(VisualForm, RepeatedSpotTurnsGreyByItsHits)
{
    for (int i = 0; i < 20; ++i)
        Solution(1, 0);
    EXPECT_EQ(Plot(147, 97), red) << "until the next solution comes the newest is red";
    // 127 is the density of a spot never hit. The newest solution is not counted while it is still
    // red, so 20 hits show as 19 here and reach 147 only when the next solution turns the mark
    // grey.
    EXPECT_EQ(visual->Density(147, 97), 127 + 19);
    Solution(-1, 0);
    for (const QPoint &p : MarkPixels(147, 97)) {
        EXPECT_EQ(Plot(p.x(), p.y()), QColor(147, 147, 147));
        EXPECT_EQ(visual->Density(p.x(), p.y()), 147);
    }
    EXPECT_EQ(Plot(147, 196), red);
}

TEST_F(VisualForm, DensitySaturatesAtWhite)
{
    // 127 + 140 would be 267, so the count has to stop at 255; wrapped round in a byte it would
    // come out as 11, almost black.
    for (int i = 0; i < 140; ++i)
        Solution(0.5, 0.5);
    // One more solution elsewhere, so that the last red mark at the tested spot turns grey. Half a
    // metre is 24.58 pixels, which puts that spot at 171, 122.
    Solution(0, 0);
    EXPECT_EQ(visual->Density(171, 122), 255);
    EXPECT_EQ(Plot(171, 122), white);
}

TEST_F(VisualForm, SolutionOffThePictureOnlyChangesTheLabels)
{
    visual->ClearButtonClick(nullptr);
    const QImage before = visual->PlotPicture().Image().copy();
    // Far beyond the picture, which reaches about 3 m from its centre. The total is the plane
    // distance, a 5-12-13 triangle: 500 and 1200 give 1300. The height stays out of it and shows
    // as 90 - 100 = -10.
    Solution(500, -1200, 90);
    EXPECT_EQ(visual->PlotPicture().Image(), before);
    Shown();
    EXPECT_EQ(Text(visual->dBLabel), "500.00 m");
    EXPECT_EQ(Text(visual->dLLabel), "-1200.00 m");
    EXPECT_EQ(Text(visual->dHLabel), "-10.00 m");
    EXPECT_EQ(Text(visual->dXLabel), "1300.00 m");
    // Being off the picture does not keep the point out of the history, so a replot at a larger
    // radius can still draw it.
    EXPECT_EQ(Session().History().NextIndex(), 1);
}

// Before a reference is set it lies at 0 N 0 E: thousands of kilometres
// from the solutions. The labels keep their right edges and stay clear of
// the captions on their left.
TEST_F(VisualForm, FarOffsetsKeepClearOfTheirCaptions)
{
    Session().SetReference({0, 0, 0});
    Solution(0, 0, 100);
    Shown();
    // 60 degrees are 1.0472 radians, at about 6335 km each on the equator some 6634 km; the
    // pattern leaves the last two digits open.
    EXPECT_TRUE(QRegularExpression("^6 6[0-9]{2} km$").match(visual->dBLabel->text()).hasMatch())
        << Text(visual->dBLabel);
    const int captionEnd = 306 + QFontMetrics(ToolkitFont()).horizontalAdvance(QStringLiteral("dMx:"));
    for (const QLabel *label : {visual->dBLabel, visual->dLLabel, visual->dHLabel, visual->dXLabel, visual->dMbLabel,
                                visual->dMlLabel, visual->dMhLabel, visual->dMxLabel}) {
        // All eight labels must end at the same column however long their texts are, so a longer
        // text has to move the left edge.
        EXPECT_EQ(label->x() + label->width(), 408) << Text(label);
        EXPECT_GT(label->x(), captionEnd) << Text(label);
        // A label narrower than its text would cut it off, even if its edges were in the right
        // place.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << Text(label);
    }
}

TEST_F(VisualForm, MeanOffsetsUseTheRadiiAtTheReference)
{
    Solution(3, 4, 112);
    Shown();
    const PositionFigures &mean = Session().Tracker().Figures();
    // The expected texts start from the tracker's own mean, with the metres per radian of the
    // reference, not those of the mean. Height comes out as 112 - 100 = 12, and the offset of the
    // solution itself as hypot(3, 4) = 5.
    const double north = (mean.meanLatitude - b0) * MetresNorth();
    const double east = (mean.meanLongitude - l0) * MetresEast();
    auto text = [](double metres) {
        char t[32];
        std::snprintf(t, sizeof t, "%0.2f m", metres);
        return std::string(t);
    };
    EXPECT_EQ(Text(visual->dMbLabel), text(north));
    EXPECT_EQ(Text(visual->dMlLabel), text(east));
    EXPECT_EQ(Text(visual->dMhLabel), "12.00 m");
    EXPECT_EQ(Text(visual->dMxLabel), text(std::hypot(north, east)));
    EXPECT_EQ(Text(visual->dXLabel), "5.00 m");
}

// --- Reference ----------------------------------------------------------------------

struct EditCase {
    // A text for an angle edit, and whether it must be taken as the new reference.
    const char *text;
    bool valid;
};

TEST_F(VisualForm, ReferenceEditsAcceptOnlyWholeValidAngles)
{
    // 90 degrees is the last valid latitude, 60 minutes are not carried into the next degree, and
    // a blank among the digits spoils the whole text. The literals are split after \xB0 because a
    // hex escape would otherwise swallow the digits that follow.
    const EditCase latitudes[] = {
        {"90\xB0" "00.00000N", true},  {"90\xB0" "00.00001N", false}, {"45\xB0" "60.00000N", false},
        {"45\xB0" "59.99999S", true},  {"45\xB0" "3 .12345N", false}, {"91\xB0" "00.00000N", false},
    };
    for (const EditCase &c : latitudes) {
        // One radian is none of the angles tried, so it serves as a marker: if it is still there
        // after the edit, the text was refused. Setting it anew each time keeps one case from
        // hiding the next.
        Session().SetReference({1, Session().Reference().longitude, Session().Reference().height});
        visual->LatEdit->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(visual->LatEdit->palette().color(QPalette::Text), c.valid ? black : red) << c.text;
        EXPECT_EQ(Session().Reference().latitude != 1, c.valid) << c.text;
    }
    visual->LatEdit->setText(QString::fromLatin1("45\xB0" "30.00000S"));
    EXPECT_DOUBLE_EQ(Session().Reference().latitude, -45.5 * pi / 180);

    const EditCase longitudes[] = {
        {"180\xB0" "00.00000W", true}, {"180\xB0" "00.00001E", false}, {"179\xB0" "59.99999E", true},
        {"010\xB0" "00.00000N", false},
    };
    // The same marker for the longitude. 180 degrees is still valid, anything above it is not, and
    // a longitude does not accept the letter N.
    for (const EditCase &c : longitudes) {
        Session().SetReference({Session().Reference().latitude, 1, Session().Reference().height});
        visual->LonEdit->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(visual->LonEdit->palette().color(QPalette::Text), c.valid ? black : red) << c.text;
        EXPECT_EQ(Session().Reference().longitude != 1, c.valid) << c.text;
    }

    // Sign and leading zeros are part of the fixed width of the edit and must not disturb the
    // number.
    visual->AltEdit->setText("-0003.50");
    EXPECT_DOUBLE_EQ(Session().Reference().height, -3.5);
    visual->AltEdit->setText("12345.67");
    EXPECT_DOUBLE_EQ(Session().Reference().height, 12345.67);
}

TEST_F(VisualForm, ShowReferenceWritesTheEdits)
{
    // The sign of an angle turns into its letter, here S for the negative latitude. Degrees are
    // padded to two places for latitude and three for longitude.
    Session().SetReference({-(55 + 45.12345 / 60) * pi / 180, (37 + 32.5 / 60) * pi / 180, -3.5});
    EXPECT_EQ(visual->LatEdit->Text().toLatin1().toStdString(), "55\xB0" "45.12345S");
    EXPECT_EQ(visual->LonEdit->Text().toLatin1().toStdString(), "037\xB0" "32.50000E");
    EXPECT_EQ(visual->AltEdit->Text().toStdString(), "-0003.50");
    // Heights of aircraft and below the ellipsoid are shown whole, and so
    // they go into the report.
    for (const auto &[height, text] : {std::pair{12345.678, "12345.68"}, std::pair{-1234.5, "-1234.50"}}) {
        // Both heights fill all eight places: five digits before the point, or a minus and four.
        // 12345.678 is rounded to two decimals, not cut.
        Session().SetReference({Session().Reference().latitude, Session().Reference().longitude, height});
        EXPECT_EQ(visual->AltEdit->Text().toStdString(), text);
        EXPECT_EQ(visual->ReferenceHeightText().toStdString(), text);
    }
}

TEST_F(VisualForm, DoubleClickRecentres)
{
    // The double click brings no position of its own; it uses the one from the mouse press, so the
    // press must come first.
    visual->ImageMouseDown(QPoint(147 + 49, 147 - 49));
    visual->ImageDblClick(visual->Image);
    // Worked out in float on purpose: the tolerance of 1e-15 radians is a few nanometres, finer
    // than a float's rounding of the scale. 49 pixels are about 0.997 m, or 3.1e-7 radians of
    // longitude here.
    const float metresPerPixel = float(1 / (295 * (1.0f / 6)));
    EXPECT_NEAR(Session().Reference().longitude - l0, double(metresPerPixel) * 49 / MetresEast(), 1e-15);
    EXPECT_NEAR(Session().Reference().longitude - l0, 3.1e-7, 1e-8);
    EXPECT_NEAR(Session().Reference().latitude - b0, double(metresPerPixel) * 49 / MetresNorth(), 1e-15);
}

TEST_F(VisualForm, SetCurrentAndSetStatisticMoveTheReference)
{
    Solution(2, 2, 104);
    Solution(4, 4, 108);
    // Takes the latest solution, 4 m out at height 108, not the mean of the two.
    visual->SetCurrentButtonClick(visual->SetCurrentButton);
    const auto [b, l] = Offset(4, 4);
    EXPECT_DOUBLE_EQ(Session().Reference().latitude, b);
    EXPECT_DOUBLE_EQ(Session().Reference().longitude, l);
    EXPECT_DOUBLE_EQ(Session().Reference().height, 108);

    // Now the mean of both solutions, so the height is (104 + 108) / 2 = 106.
    visual->SetStatisticButtonClick(visual->SetStatisticButton);
    EXPECT_DOUBLE_EQ(Session().Reference().latitude, Session().Tracker().Figures().meanLatitude);
    EXPECT_DOUBLE_EQ(Session().Reference().height, 106);
    Solution(4, 4, 108); // now 1 m north and east of the mean reference, roughly
    // The mean lies near 3 m north and east, so this solution is about 1 m from it, at 196, 97.
    // The pixel tested, 196, 98, is the bottom row of that mark.
    EXPECT_EQ(Plot(147 + 49, 147 - 49), red);
}

// --- Radius setting ----------------------------------------------------------------

TEST_F(VisualForm, RadiusStepsWithinTheTableAndIsStored)
{
    // A stored step outside the table is brought to its nearer end when the window is shown, and
    // the corrected step is written back to the settings.
    for (const auto &[stored, shown] : {std::pair{-5, 0}, std::pair{70, 62}, std::pair{30, 30}}) {
        Session().SetRadiusStep(stored);
        visual->FormShow();
        EXPECT_EQ(visual->RUpDown->Position(), shown);
        EXPECT_EQ(Session().Settings().rUpDown, shown);
    }
    // Step 30 is 40 m and step 31 is 50 m, so one click moves both the stored step and the radius
    // in use.
    visual->RUpDown->UpButton->click();
    EXPECT_EQ(Session().Settings().rUpDown, 31);
    EXPECT_FLOAT_EQ(visual->Radius(), 50);
    visual->RUpDown->DownButton->click();
    visual->RUpDown->DownButton->click();
    EXPECT_EQ(Session().Settings().rUpDown, 29);
    Session().SetRadiusStep(62);
    visual->FormShow();
    // At the last entry a further step up has to change nothing; step 63 would lie outside the
    // table.
    visual->RUpDown->UpButton->click();
    EXPECT_EQ(Session().Settings().rUpDown, 62);
}

// --- Needles ------------------------------------------------------------------------

TEST_F(VisualForm, CourseAndSpeedNeedles)
{
    visual->COGCheckBox->click();
    visual->SOGCheckBox->click();
    Solution(0, 0, 100, 0, 2); // course 90, 2 m/s
    EXPECT_FLOAT_EQ(visual->Course(), 90);
    EXPECT_FLOAT_EQ(visual->Speed(), 2);
    QImage shown = Shown();
    EXPECT_EQ(QColor(shown.pixel(147 + 122, 147)), red) << "course needle east";
    EXPECT_EQ(QColor(shown.pixel(147 + 110, 149)), red);
    // Looks on the far side of the centre, three rows below the axis so that its olive does not
    // count: the needle must point one way only.
    EXPECT_EQ(QColor(shown.pixel(147 - 122, 150)), black);

    // 27 north and 36 east make 45 m/s. The speed needle turns with the speed and not with the
    // direction of travel: it points north-west while the course is about 53 degrees.
    Solution(0, 0, 100, 27, 36); // 45 m/s
    shown = Shown();
    const int r = 73;
    EXPECT_EQ(QColor(shown.pixel(147 - int(r * 0.7071), 147 - int(r * 0.7071))), green) << "speed north-west";
    // The needles are drawn only on the picture shown. Left on the plot, they would smear it with
    // every turn.
    EXPECT_NE(QColor(visual->PlotPicture().Pixel(147 - 51, 147 - 51)), green) << "needles stay off the plot";
}

// --- History and replot ---------------------------------------------------------------

TEST_F(VisualForm, ReplotDrawsTheLastCapacityPoints)
{
    // A new maximum takes effect only when the history is cleared, hence the click before the
    // capacity is checked.
    Session().SetMaxPoints(3);
    visual->ClearButtonClick(visual->ClearButton);
    ASSERT_EQ(Session().History().Capacity(), 3);
    // The pixels of the five offsets below, in the same order. With room for three, the first two
    // points are overwritten.
    const QPoint spots[] = {{147, 97}, {196, 147}, {147, 196}, {97, 147}, {196, 97}};
    const double at[][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}};
    for (const auto &p : at)
        Solution(p[0], p[1]);

    // Wipes the picture but not the history, so whatever appears afterwards was drawn by the
    // replot.
    visual->ResetPlot();
    visual->StartReplot();
    ASSERT_TRUE(WaitForReplot());
    EXPECT_EQ(visual->Density(spots[0].x(), spots[0].y()), 127) << "P1 dropped";
    EXPECT_EQ(visual->Density(spots[1].x(), spots[1].y()), 127) << "P2 dropped";
    EXPECT_EQ(Plot(spots[2].x(), spots[2].y()), QColor(128, 128, 128));
    EXPECT_EQ(Plot(spots[3].x(), spots[3].y()), QColor(128, 128, 128));
    EXPECT_EQ(Plot(spots[4].x(), spots[4].y()), red) << "the newest is red again";
    // After a replot the newest point is already counted under its red mark, 127 + 1; after a live
    // solution it is not until the next one comes.
    EXPECT_EQ(visual->Density(spots[4].x(), spots[4].y()), 128);
}

TEST_F(VisualForm, OptionsSetTheCapacityOfTheNextReset)
{
    TOptionsForm *options = program->windows.OptionsForm;
    options->FormShow();
    EXPECT_EQ(options->PointsEdit->Text().toStdString(), "010000");
    // The off button closes without taking the edit over, so the zeros typed here must not reach
    // the settings.
    options->PointsEdit->setText("000000");
    options->offButtonClick(options->offButton);
    EXPECT_EQ(Session().Settings().maxPoints, 10000);
    // A digit taken out of the middle leaves a blank: the digits left count.
    options->PointsEdit->setText("010000");
    // Deleting the third digit of 010000 leaves a gap in the mask; the rest reads as 01000, which
    // is 1000.
    options->PointsEdit->setCursorPosition(2);
    options->PointsEdit->del();
    ASSERT_EQ(options->PointsEdit->Text().toStdString(), "01 000");
    options->onButtonClick(options->onButton);
    EXPECT_EQ(Session().Settings().maxPoints, 1000);
    options->PointsEdit->setText("000000");
    options->onButtonClick(options->onButton);
    EXPECT_EQ(Session().Settings().maxPoints, 0);

    // A capacity of zero begins with this clear: nothing is kept, solutions are still drawn as
    // they come, and the radius change below finds nothing to replot.
    visual->ClearButtonClick(nullptr);
    Solution(1, 0);
    EXPECT_EQ(Session().History().Capacity(), 0);
    EXPECT_EQ(Plot(147, 97), red) << "plotted all the same";
    visual->RUpDown->UpButton->click();
    EXPECT_FALSE(Session().Replotting());
}

// A recording that plays long enough at normal speed: GGA and RMC pairs.
std::vector<uint8_t> LongNmeaRecording(int epochs)
{
    // With the 40000 lines asked for, neither modulus is reached, so the time field and the
    // latitude rise from line to line, the latitude by 0.00001 minutes, about 2 cm.
    std::string text;
    for (int i = 0; i < epochs; ++i) {
        char line[200];
        std::snprintf(line, sizeof line, "$GPGGA,%06d.00,6000.%05d,N,03000.00000,E,1,08,0.9,100.0,M,14.0,M,,\r\n",
                      i % 240000, i % 100000);
        text += line;
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST_F(VisualForm, ReplotPausesPlaybackAndResumesAtTheSameSpeed)
{
    // Long enough for playback to be still running after all the replots below; at the end of the
    // file the modes checked would no longer hold.
    WriteFile("long.nme", LongNmeaRecording(40000));
    TMainForm &main = Main();
    Rec().SetFileName("long.nme");
    main.PlayButtonClick(main.PlayButton);
    ASSERT_EQ(Rec().Mode(), RecorderMode::Play);
    // Waits for some points to draw, as the radius change starts no replot with nothing stored.
    while (Session().History().NextIndex() < 3)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    // Changing the radius makes the stored points wrong on the picture, so it starts a replot, and
    // playback is held until that is done.
    visual->RUpDown->UpButton->click();
    EXPECT_EQ(Rec().Mode(), RecorderMode::Pause);
    ASSERT_TRUE(WaitForReplot());
    EXPECT_EQ(Rec().Mode(), RecorderMode::Play);

    main.RewindButtonClick(main.RewindButton);
    ASSERT_EQ(Rec().Mode(), RecorderMode::FastPlay);
    visual->RUpDown->DownButton->click();
    EXPECT_EQ(Rec().Mode(), RecorderMode::Pause);
    // The speed to go back to is remembered when the replot starts, because the recorder's mode is
    // Pause from then on.
    EXPECT_EQ(Session().ResumeAfterReplot(), ReplotResume::FastPlay);
    ASSERT_TRUE(WaitForReplot());
    EXPECT_EQ(Rec().Mode(), RecorderMode::FastPlay);

    // Held by the user: the replot leaves it held.
    main.PauseButtonClick(main.PauseButton);
    visual->RUpDown->UpButton->click();
    ASSERT_TRUE(WaitForReplot());
    EXPECT_EQ(Rec().Mode(), RecorderMode::Pause);
    main.StopButtonClick(main.StopButton);
}

TEST_F(VisualForm, ExitWhileReplotting)
{
    // Many points, stored without plotting, so that the replot is still under way when StartReplot
    // returns; the assertion below makes sure of that before the program is torn down.
    Session().SetMaxPoints(10000);
    visual->ClearButtonClick(nullptr);
    for (int i = 0; i < 10000; ++i)
        StorePoint(b0, l0, h0);
    visual->StartReplot();
    ASSERT_TRUE(Session().Replotting());
    program.reset(); // must neither hang nor touch freed windows
}

// "Export track...": the point history, oldest first, as GPX beside the
// recording; never over the recording itself; a failure is said.
TEST_F(VisualForm, ExportTrackWritesTheHistoryOldestFirst)
{
    // Room for two of the three points, so the third takes the place of the first and the oldest
    // is no longer at the start of the store. The export has to put them back in order of time.
    Session().SetMaxPoints(2);
    visual->ClearButtonClick(nullptr);
    for (int i = 0; i < 3; ++i)
        StorePoint(b0 + i * 1e-6, l0, h0 + i); // the first is written over
    ASSERT_TRUE(visual->ExportTrack(QString::fromStdString((dir / "track.gpx").string())));
    EXPECT_EQ(Main().InfoLabel->text(), "Track of 2 points: track.gpx");
    const std::string gpx = ReadFile(dir / "track.gpx");
    // The heights 100, 101 and 102 tell the points apart, and their places in the text give the
    // order of writing.
    const size_t second = gpx.find("<ele>101.000</ele>"), third = gpx.find("<ele>102.000</ele>");
    EXPECT_EQ(gpx.find("<ele>100.000</ele>"), std::string::npos);
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(second, third);
    EXPECT_NE(gpx.find("</gpx>"), std::string::npos);

    // The temporary stream closes at the end of the statement, so the file is complete before the
    // export looks at it.
    std::ofstream(dir / "rec.nme") << "$GPGGA\r\n";
    Rec().SetFileName("rec.nme");
    // The recorder was given a bare name and the export gets a full path; both must be recognised
    // as the same file, and its content is compared afterwards to see that it was not touched.
    EXPECT_FALSE(visual->ExportTrack(QString::fromStdString((dir / "rec.nme").string())));
    EXPECT_EQ(Main().InfoLabel->text(), "Track export error: rec.nme is the recording");
    EXPECT_EQ(ReadFile(dir / "rec.nme"), "$GPGGA\r\n");

    // A folder with the target's name makes the write fail. Only the beginning of the message is
    // compared, as the reason after it may differ between systems.
    fs::create_directories(dir / "folder.gpx");
    EXPECT_FALSE(visual->ExportTrack(QString::fromStdString((dir / "folder.gpx").string())));
    EXPECT_TRUE(Main().InfoLabel->text().startsWith("Track export error: folder.gpx: ")) << Main().InfoLabel->text().toStdString();
}

// The exported track gives heights above the geoid, as every export does;
// the window shows BINR2's height above the ellipsoid, as it always has.
TEST_F(VisualForm, ExportedHeightsLieAboveTheGeoid)
{
    visual->ClearButtonClick(nullptr);
    const auto [b, l] = Offset(0, 0);
    Binr2Pvt pvt;
    // The frame holds angles as whole units of 1e-7 degrees: 60 degrees become 600 000 000, well
    // within 32 bits. Rounding instead of cutting keeps the error to half a unit.
    pvt.SetLatitude(int32_t(std::lround(b * 180 / pi * 1e7)));
    pvt.SetLongitude(int32_t(std::lround(l * 180 / pi * 1e7)));
    // Hundredths of a metre: 145 m above the ellipsoid and a geoid separation of 47 m. The window
    // shows 145 - 100 = 45 above the reference, the track 145 - 47 = 98 above the geoid.
    pvt.SetHeight(14500);
    pvt.SetGeoidSeparation(4700);
    pvt.SetStatusFlags(0x01);
    ByteStream bytes;
    AppendFrame(bytes, pvt);
    for (uint8_t byte : bytes)
        decoders->binr2.PushByte(byte);
    statistic->Take(SolutionFromBinr2(decoders->binr2));
    Shown();
    EXPECT_EQ(Text(visual->dHLabel), "45.00 m");
    ASSERT_TRUE(visual->ExportTrack(QString::fromStdString((dir / "track.gpx").string())));
    EXPECT_NE(ReadFile(dir / "track.gpx").find("<ele>98.000</ele>"), std::string::npos);
}

// --- Report ---------------------------------------------------------------------------

TEST_F(VisualForm, ReportAfterStart)
{
    // Switches the sky view on, so that its absence from the report below means something.
    visual->SatCheckBox->click();
    visual->COGCheckBox->click();
    visual->CopyButtonClick(visual->CopyButton);
    const QImage report = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(report.size(), QSize(409, 295));
    auto at = [&](int x, int y) { return QColor(report.pixel(x, y)); };

    EXPECT_EQ(at(20, 20), white) << "black background inverted";
    // Each channel becomes 255 minus itself: olive 128, 128, 0 turns into 127, 127, 255.
    EXPECT_EQ(at(147, 60), QColor(127, 127, 255)) << "olive axis inverted";
    EXPECT_EQ(at(147 - 80, 147 - 100), white) << "no sky view diagonal";
    // The emblem's dark red: light red on both sides of the axes it crosses.
    for (const QPoint p : {QPoint(140, 120), QPoint(155, 120), QPoint(120, 152), QPoint(150, 148)}) {
        // First makes sure that the point belongs to the emblem at all; the report is then checked
        // at the same coordinates.
        ASSERT_EQ(VisualLogo().pixel(p), LogoDarkRed);
        EXPECT_EQ(at(p.x(), p.y()), QColor(255, 197, 197)) << p.x() << "," << p.y();
    }
    EXPECT_EQ(at(127, 93), QColor(255, 197, 197)) << "the darker red ring";
    EXPECT_EQ(at(300, 250), white);

    // The text column, as the same texts drawn on white.
    OffscreenBitmap expected(409, 295);
    expected.Fill(Qt::white);
    expected.SetFont(ToolkitFont());
    expected.SetBrushColor(Qt::white);
    expected.SetFontColor(Qt::black);
    // The top left corner and the text of each line. No solution has been taken, so the count and
    // the statistics are zero, while B and H come from the reference set in SetUp.
    const std::pair<QPoint, QString> lines[] = {
        {{273, 0}, "File:  " + Main().FileLabel->text()},
        {{299, 90}, "N: 0"},
        {{299, 120}, "rms2D: 0.000 m"},
        {{299, 165}, "deltaMb: 0.00 m"},
        {{299, 45}, "B: " + QString::fromLatin1("60\xB0" "00.00000N")},
        {{299, 75}, "H: 00100.00 m"},
        {{299, 210}, "CEP50: 0.000 m"},
        {{299, 255}, "V95: 0.000 m"},
        {{299, 270}, "about mean"},
    };
    for (const auto &[p, text] : lines) {
        expected.TextOut(p.x(), p.y(), text);
        const QSize size = expected.TextExtent(text);
        // Compares only the box of each text; a long file name may run past the right edge of the
        // picture, so the columns stop at 409.
        for (int y = p.y(); y < p.y() + size.height(); ++y)
            for (int x = p.x(); x < std::min(409, p.x() + size.width()); ++x)
                ASSERT_EQ(at(x, y), expected.Pixel(x, y)) << text.toStdString() << " at " << x << "," << y;
    }
    // Looks for one green pixel in the title's band and does not compare the text, so the test
    // does not depend on its wording.
    bool title = false;
    for (int x = 107; x < 250 && !title; ++x)
        for (int y = 0; y < 12 && !title; ++y)
            title = at(x, y) == green;
    EXPECT_TRUE(title) << "the program's title in green";
}

TEST_F(VisualForm, ReportShowsTheTextsOnScreenAndSavesAsPng)
{
    BinrPvtVector pvt;
    pvt.SetNavStatus(0x01);
    pvt.SetLatitude(b0);
    pvt.SetLongitude(l0);
    // Two solutions at the same place with north speeds 2000 m/s apart spread the velocity so far
    // that its figure no longer fits the label and shows as asterisks.
    for (double vn : {0.0, 2000.0}) {
        pvt.SetVelocityNorth(vn);
        ByteStream bytes;
        AppendFrame(bytes, pvt);
        for (uint8_t b : bytes)
            decoders->binr.PushByte(b);
        statistic->Take(SolutionFromBinr(decoders->binr));
    }
    // Taken before the statistics window has repainted, so the report must bring the texts up to
    // date by itself.
    const QImage report = visual->ReportPicture();
    statistic->RepaintIfPending();
    ASSERT_EQ(Text(statistic->rmsVLabel), "******");
    OffscreenBitmap expected(409, 295);
    expected.Fill(Qt::white);
    expected.SetFont(ToolkitFont());
    expected.SetBrushColor(Qt::white);
    expected.SetFontColor(Qt::black);
    expected.TextOut(299, 150, "rmsV: ****** m/s");
    expected.TextOut(299, 90, "N: 2");
    // Covers just the two lines of text: rows 90 to 102, then a jump of 48 to row 150 and on to
    // 164. The line between them is not drawn in the expected picture.
    for (int y = 90; y < 165; y += (y == 102 ? 48 : 1))
        for (int x = 299; x < 409; ++x)
            ASSERT_EQ(QColor(report.pixel(x, y)), expected.Pixel(x, y)) << x << "," << y;

    const QString path = QString::fromStdString((dir / "report.png").string());
    ASSERT_TRUE(visual->SaveReport(path));
    // PNG loses nothing, so the file read back must match the report pixel for pixel.
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), report.convertToFormat(QImage::Format_RGB32));
    // Saving does not create missing folders; it reports the failure with false.
    EXPECT_FALSE(visual->SaveReport(QString::fromStdString((dir / "no" / "such" / "r.png").string())));
}

} // namespace
