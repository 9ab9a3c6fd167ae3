/*
 * Checks an in-memory bitmap's drawing pixel by pixel against results worked out independently. A
 * test sets pen, brush or font, draws, and reads the outcome back through Image() or Pixel(). The
 * helpers compare colours without alpha, count pixels, and supply a slow, simple flood fill whose
 * result the bitmap's own must equal. Pen and brush settings hold until changed, so the order of
 * calls within a test matters. One-pixel lines stop short of their end point and shapes short of
 * their right and bottom edge; many coordinates and counts below rest on that.
 */
#include "offscreen_bitmap.h"

#include <gtest/gtest.h>

#include <QFont>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// Channels are 0 or 255 only, so a blended, anti-aliased pixel would match none of these colours
// and show up in the comparisons.
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Lime(0, 255, 0);

// Drops the alpha byte, so that a colour and a pixel read by RgbAt compare equal whatever their
// alpha is.
QRgb Rgb(const QColor &color)
{
    return color.rgb() & 0x00FFFFFF;
}

QRgb RgbAt(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0x00FFFFFF;
}

// Breadth-first fill over a copy: the plain definition of a border-bounded
// fill, to compare the scanline fill against.
QImage ReferenceFill(QImage image, int x, int y, const QColor &border, const QColor &fill)
{
    // The bounds test comes first, since the pixel may only be read when the point is inside. A
    // start outside or on the border gives the image back unchanged.
    if (!image.valid(x, y) || RgbAt(image, x, y) == Rgb(border))
        return image;
    std::vector<bool> seen(static_cast<size_t>(image.width()) * image.height(), false);
    std::deque<QPoint> queue{QPoint(x, y)};
    // Pixels are marked when queued, not when painted, so each enters the queue at most once. The
    // marks are kept apart from the colours because pixels that already have the fill colour must
    // still be crossed.
    seen[static_cast<size_t>(y) * image.width() + x] = true;
    while (!queue.empty()) {
        const QPoint p = queue.front();
        queue.pop_front();
        image.setPixel(p, fill.rgb());
        // Four neighbours only: the fill does not slip diagonally between two border pixels that
        // touch at a corner.
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + step;
            if (!image.valid(q))
                continue;
            // Row by row index: in an image 30 wide, (2, 1) is 1 * 30 + 2 = 32.
            const size_t index = static_cast<size_t>(q.y()) * image.width() + q.x();
            if (seen[index] || RgbAt(image, q.x(), q.y()) == Rgb(border))
                continue;
            seen[index] = true;
            queue.push_back(q);
        }
    }
    return image;
}

// Both images must have the same size, as only the size of the first is walked and the second is
// read at the same points.
int CountDifferences(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += RgbAt(a, x, y) != RgbAt(b, x, y);
    }
    return count;
}

int CountColor(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += RgbAt(image, x, y) == Rgb(color);
    }
    return count;
}

// A serpentine corridor: full-width walls every other row, each with one
// gap, alternately at the right and the left end.
void DrawSerpentine(OffscreenBitmap &bitmap)
{
    // Sets up white passages and black walls, so a fill through the corridor must name Black as
    // its border. The pen is left black and one pixel wide.
    bitmap.Fill(White);
    bitmap.SetPenColor(Black);
    bitmap.SetPenWidth(1);
    for (int y = 1; y < bitmap.Height(); y += 2) {
        // Row 1 has its gap at the right (1 / 2 = 0, even), row 3 at the left (3 / 2 = 1, odd),
        // row 5 at the right again.
        const bool gapRight = (y / 2) % 2 == 0;
        // LineTo leaves out its end point. From 0 to Width() - 1 the last column stays open; from
        // 1 to Width() column 0 does and the wall reaches the right edge.
        bitmap.MoveTo(gapRight ? 0 : 1, y);
        bitmap.LineTo(gapRight ? bitmap.Width() - 1 : bitmap.Width(), y);
    }
}

} // namespace

// ---- Flood fill ----------------------------------------------------------

TEST(OffscreenBitmapFloodFill, FillsInsideOfClosedRingOnly)
{
    OffscreenBitmap bitmap(41, 41);
    bitmap.Fill(White);
    bitmap.SetPenColor(Red);
    // Without a brush only the outline is drawn, which leaves a white inside to fill.
    bitmap.SetBrushStyle(OffscreenBitmap::BrushStyle::Clear);
    bitmap.Ellipse(5, 5, 36, 36);
    // A deep copy from before the fill, used as the reference's input and to show that no ring
    // pixel was painted over.
    const QImage ring = bitmap.Image().copy();

    bitmap.SetBrushColor(Blue);
    bitmap.FloodFill(20, 20, Red);

    EXPECT_EQ(Rgb(bitmap.Pixel(20, 20)), Rgb(Blue));
    EXPECT_EQ(Rgb(bitmap.Pixel(0, 0)), Rgb(White));
    EXPECT_EQ(Rgb(bitmap.Pixel(40, 40)), Rgb(White));
    EXPECT_EQ(Rgb(bitmap.Pixel(20, 2)), Rgb(White));
    EXPECT_EQ(CountColor(bitmap.Image(), Red), CountColor(ring, Red));
    EXPECT_EQ(CountDifferences(bitmap.Image(), ReferenceFill(ring, 20, 20, Red, Blue)), 0);
}

TEST(OffscreenBitmapFloodFill, StartingOnBorderOrOutsideDoesNothing)
{
    OffscreenBitmap bitmap(20, 20);
    bitmap.Fill(White);
    bitmap.SetPenColor(Red);
    // Ending at x = 20, one past the last column, makes the line cover the whole row 10.
    bitmap.MoveTo(0, 10);
    bitmap.LineTo(20, 10);
    const QImage before = bitmap.Image().copy();
    bitmap.SetBrushColor(Blue);

    // One start on the line itself, one left of the image, and one in row 20, just below the last
    // row 19.
    bitmap.FloodFill(5, 10, Red);
    bitmap.FloodFill(-1, 3, Red);
    bitmap.FloodFill(3, 20, Red);

    EXPECT_EQ(CountDifferences(bitmap.Image(), before), 0);
}

TEST(OffscreenBitmapFloodFill, CrossesPixelsAlreadyOfBrushColour)
{
    // Brush-coloured pixels inside the area are not borders: the fill must
    // pass them and reach what lies beyond.
    OffscreenBitmap bitmap(30, 5);
    bitmap.Fill(White);
    bitmap.SetPenColor(Blue);
    bitmap.MoveTo(10, 0);
    bitmap.LineTo(10, 5);
    bitmap.SetBrushColor(Blue);

    // No pixel is red, so the image's edges are the only limit. The start lies left of the blue
    // column at x = 10, and all 150 pixels must end up blue.
    bitmap.FloodFill(2, 2, Red);

    EXPECT_EQ(CountColor(bitmap.Image(), Blue), 30 * 5);
}

TEST(OffscreenBitmapFloodFill, MatchesReferenceOnRandomMazes)
{
    // A fixed seed, and a generator whose sequence the C++ standard fixes, repeat the same mazes
    // on each run. Adding or moving a random() call changes all the mazes after it.
    std::mt19937 random(20240611);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Sizes run from 8 to 67 and the share of walls from 20 to 59 percent.
        const int width = 8 + static_cast<int>(random() % 60);
        const int height = 8 + static_cast<int>(random() % 60);
        const int percentWalls = 20 + static_cast<int>(random() % 40);
        OffscreenBitmap bitmap(width, height);
        bitmap.Fill(White);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // With 30 percent walls, 0 to 29 makes a wall, 30 to 34 a blue pixel, and 35 to 99
                // leaves it white.
                const int r = static_cast<int>(random() % 100);
                if (r < percentWalls)
                    bitmap.SetPixel(x, y, Black);
                else if (r < percentWalls + 5)
                    bitmap.SetPixel(x, y, Blue);  // already the brush colour
            }
        }
        // The start may fall on a wall; then the fill and the reference must both leave the maze
        // as it was.
        const int x = static_cast<int>(random() % width);
        const int y = static_cast<int>(random() % height);
        const QImage before = bitmap.Image().copy();
        bitmap.SetBrushColor(Blue);
        bitmap.FloodFill(x, y, Black);
        EXPECT_EQ(CountDifferences(bitmap.Image(), ReferenceFill(before, x, y, Black, Blue)), 0);
    }
}

TEST(OffscreenBitmapFloodFill, LargeAreasNeedNoDeepStack)
{
    // Millions of pixels: a recursive fill would overflow the stack.
    OffscreenBitmap open(2500, 2500);
    open.Fill(White);
    open.SetBrushColor(Lime);
    open.FloodFill(1250, 1250, Black);
    EXPECT_EQ(CountColor(open.Image(), Lime), 2500 * 2500);

    // A corridor that turns back on itself at every row.
    OffscreenBitmap winding(700, 1001);
    DrawSerpentine(winding);
    const QImage before = winding.Image().copy();
    winding.SetBrushColor(Lime);
    winding.FloodFill(0, 0, Black);
    // Walls stand in the odd rows up to 999, whose gap is at the left, so this pixel in the open
    // last row is reached only after the whole corridor has been followed.
    EXPECT_EQ(Rgb(winding.Pixel(0, 1000)), Rgb(Lime));
    EXPECT_EQ(CountDifferences(winding.Image(), ReferenceFill(before, 0, 0, Black, Lime)), 0);
}

// ---- Lines ---------------------------------------------------------------

struct LineCase {
    const char *name;
    QPoint from;
    QPoint to;
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << c.name;
}

class OffscreenBitmapThinLine : public ::testing::TestWithParam<LineCase> {};

// The pen width is not set, so this also relies on a new bitmap's pen being one pixel wide.
TEST_P(OffscreenBitmapThinLine, DrawsStartButNotEndPoint)
{
    const LineCase &c = GetParam();
    OffscreenBitmap bitmap(20, 20);
    bitmap.Fill(Black);
    bitmap.SetPenColor(Lime);
    bitmap.MoveTo(c.from.x(), c.from.y());
    bitmap.LineTo(c.to.x(), c.to.y());

    // The pen moves to the end point although that pixel stays undrawn, so a following LineTo
    // starts there and paints it.
    EXPECT_EQ(bitmap.PenPos(), c.to);
    EXPECT_EQ(Rgb(bitmap.Pixel(c.from.x(), c.from.y())), Rgb(Lime));
    EXPECT_EQ(Rgb(bitmap.Pixel(c.to.x(), c.to.y())), Rgb(Black));
    // One pixel for each step along the longer axis: Shallow goes 19 across and 6 down, so 19
    // pixels are expected, its end point not among them.
    const int steps = std::max(std::abs(c.to.x() - c.from.x()), std::abs(c.to.y() - c.from.y()));
    EXPECT_EQ(CountColor(bitmap.Image(), Lime), steps);
    // Every drawn pixel lies within the line's box.
    const QRect box(QPoint(std::min(c.from.x(), c.to.x()), std::min(c.from.y(), c.to.y())),
                    QPoint(std::max(c.from.x(), c.to.x()), std::max(c.from.y(), c.to.y())));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            if (RgbAt(bitmap.Image(), x, y) == Rgb(Lime)) {
                EXPECT_TRUE(box.contains(x, y)) << x << "," << y;
            }
        }
    }
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Directions, OffscreenBitmapThinLine,
                         ::testing::Values(LineCase{"Right", {2, 5}, {12, 5}}, LineCase{"Left", {12, 5}, {2, 5}},
                                           LineCase{"Down", {4, 1}, {4, 17}}, LineCase{"Up", {4, 17}, {4, 1}},
                                           LineCase{"Diagonal", {1, 1}, {15, 15}},
                                           LineCase{"AntiDiagonal", {15, 1}, {1, 15}},
                                           LineCase{"Shallow", {0, 3}, {19, 9}},
                                           LineCase{"Steep", {7, 19}, {3, 0}}, LineCase{"OneStep", {9, 9}, {10, 9}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(OffscreenBitmapLines, ClosedPolylineHasNoGaps)
{
    OffscreenBitmap bitmap(10, 10);
    bitmap.Fill(Black);
    bitmap.SetPenColor(Lime);
    bitmap.MoveTo(1, 1);
    bitmap.LineTo(1, 8);
    bitmap.LineTo(8, 8);
    bitmap.LineTo(8, 1);
    bitmap.LineTo(1, 1);
    // Each side paints 7 pixels, its start but not its end, and the next side paints the corner
    // left out. The last side ends on the already painted (1, 1), so the ring has 28 pixels with
    // none missing.
    EXPECT_EQ(CountColor(bitmap.Image(), Lime), 4 * 7);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(Rgb(bitmap.Pixel(1, i)), Rgb(Lime));
        EXPECT_EQ(Rgb(bitmap.Pixel(8, i)), Rgb(Lime));
        EXPECT_EQ(Rgb(bitmap.Pixel(i, 1)), Rgb(Lime));
        EXPECT_EQ(Rgb(bitmap.Pixel(i, 8)), Rgb(Lime));
    }
}

TEST(OffscreenBitmapLines, WidePenDrawsToTheEndAndLinesClipAtTheEdge)
{
    OffscreenBitmap bitmap(25, 25);
    bitmap.Fill(Black);
    bitmap.SetPenColor(Lime);
    bitmap.SetPenWidth(2);
    bitmap.MoveTo(1, 1);
    bitmap.LineTo(1, 23);
    // A pen wider than one pixel does paint the end point, unlike the thin lines above.
    EXPECT_EQ(Rgb(bitmap.Pixel(1, 23)), Rgb(Lime));
    EXPECT_EQ(Rgb(bitmap.Pixel(1, 12)), Rgb(Lime));
    EXPECT_EQ(Rgb(bitmap.Pixel(5, 12)), Rgb(Black));

    bitmap.SetPenWidth(1);
    // Starts 10 pixels left of the image and ends beyond its last column, 24: the part inside must
    // still be drawn.
    bitmap.MoveTo(-10, 20);
    bitmap.LineTo(40, 20);
    EXPECT_EQ(Rgb(bitmap.Pixel(0, 20)), Rgb(Lime));
    EXPECT_EQ(Rgb(bitmap.Pixel(24, 20)), Rgb(Lime));
}

// ---- Rectangles and ellipses ---------------------------------------------

TEST(OffscreenBitmapShapes, RectangleLeavesRightAndBottomEdgeOutside)
{
    OffscreenBitmap bitmap(12, 10);
    bitmap.Fill(White);
    bitmap.SetPenColor(Red);
    bitmap.SetBrushColor(Blue);
    bitmap.Rectangle(2, 2, 8, 6);

    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The box from (2, 2) to (8, 6) covers columns 2 to 7 and rows 2 to 5: a red outline
            // around blue columns 3 to 6 in rows 3 and 4.
            const bool outline = (x == 2 || x == 7 || y == 2 || y == 5) && x >= 2 && x <= 7 && y >= 2 && y <= 5;
            const bool inside = x > 2 && x < 7 && y > 2 && y < 5;
            const QRgb expected = outline ? Rgb(Red) : inside ? Rgb(Blue) : Rgb(White);
            EXPECT_EQ(RgbAt(bitmap.Image(), x, y), expected) << x << "," << y;
        }
    }

    // Wipes the first rectangle, so a blue inside left from it cannot be taken for the work of the
    // clear brush.
    bitmap.Fill(White);
    bitmap.SetBrushStyle(OffscreenBitmap::BrushStyle::Clear);
    bitmap.Rectangle(2, 2, 8, 6);
    EXPECT_EQ(Rgb(bitmap.Pixel(4, 3)), Rgb(White));
    EXPECT_EQ(Rgb(bitmap.Pixel(7, 5)), Rgb(Red));
}

TEST(OffscreenBitmapShapes, EllipseFitsItsBoxAndFillStaysInsideOutline)
{
    OffscreenBitmap bitmap(30, 30);
    bitmap.Fill(White);
    bitmap.SetPenColor(Red);
    bitmap.SetBrushColor(Blue);
    bitmap.Ellipse(0, 0, 25, 25);

    const QImage &image = bitmap.Image();
    // Starting values beyond the opposite edges let the first red pixel set all four; with no red
    // at all the checks below fail.
    int left = 30, right = -1, top = 30, bottom = -1;
    for (int y = 0; y < 30; ++y) {
        int firstRed = -1, lastRed = -1;
        for (int x = 0; x < 30; ++x) {
            const QRgb rgb = RgbAt(image, x, y);
            if (rgb == Rgb(Red)) {
                if (firstRed < 0)
                    firstRed = x;
                lastRed = x;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        for (int x = 0; x < 30; ++x) {
            if (RgbAt(image, x, y) == Rgb(Blue)) {
                // In a row without red both limits are -1, so a blue pixel there fails too.
                EXPECT_TRUE(x > firstRed && x < lastRed) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(right, 24);
    EXPECT_EQ(bottom, 24);
    EXPECT_EQ(Rgb(bitmap.Pixel(12, 12)), Rgb(Blue));
}

// ---- Text ----------------------------------------------------------------

TEST(OffscreenBitmapText, DrawsPureColoursWithOpaqueOrTransparentBackground)
{
    OffscreenBitmap bitmap(80, 30);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    bitmap.SetFont(font);
    bitmap.SetFontColor(Lime);
    bitmap.SetBrushColor(Blue);
    const QSize extent = bitmap.TextExtent(QStringLiteral("1m 2m"));
    // ASSERT, since with an almost empty text box the pixel checks below would prove little.
    ASSERT_GT(extent.width(), 10);
    ASSERT_GT(extent.height(), 8);

    for (const auto background : {OffscreenBitmap::TextBackground::Opaque, OffscreenBitmap::TextBackground::Transparent}) {
        const bool opaque = background == OffscreenBitmap::TextBackground::Opaque;
        SCOPED_TRACE(opaque ? "opaque" : "transparent");
        bitmap.Fill(Black);
        bitmap.SetTextBackground(background);
        bitmap.TextOut(3, 4, QStringLiteral("1m 2m"));
        // With a transparent background the black from Fill must show between the strokes; with an
        // opaque one the brush colour does.
        const QRgb back = opaque ? Rgb(Blue) : Rgb(Black);
        int textPixels = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 80; ++x) {
                const QRgb rgb = RgbAt(bitmap.Image(), x, y);
                // TextOut's point is the top left corner of the text's box, and nothing outside
                // that box may change, with either background.
                const bool inBox = QRect(QPoint(3, 4), extent).contains(x, y);
                if (!inBox) {
                    EXPECT_EQ(rgb, Rgb(Black)) << x << "," << y;
                    continue;
                }
                textPixels += rgb == Rgb(Lime);
                // Only two colours may occur in the box, so smoothed glyph edges, with shades in
                // between, would fail.
                EXPECT_TRUE(rgb == Rgb(Lime) || rgb == back) << x << "," << y << " " << std::hex << rgb;
            }
        }
        // Guards against text that was not drawn at all, which the colour check alone would let
        // pass.
        EXPECT_GT(textPixels, 10);
    }
}

// ---- Inversion, copies, sizes --------------------------------------------

TEST(OffscreenBitmapInvert, InvertsEachChannelInsideRectangleOnly)
{
    OffscreenBitmap bitmap(10, 8);
    bitmap.Fill(QColor(128, 128, 0));
    bitmap.SetPixel(3, 3, QColor(0, 255, 0));
    bitmap.SetPixel(1, 1, QColor(10, 20, 30));

    // Covers columns 2 to 6 and rows 2 to 5, so (6, 5) is the last pixel inside, while (7, 5) and
    // (6, 6) lie just outside. Each channel v becomes 255 - v: (128, 128, 0) turns into (127, 127,
    // 255).
    bitmap.Invert(QRect(2, 2, 5, 4));

    EXPECT_EQ(Rgb(bitmap.Pixel(3, 3)), qRgb(255, 0, 255) & 0xFFFFFF);
    EXPECT_EQ(Rgb(bitmap.Pixel(2, 2)), qRgb(127, 127, 255) & 0xFFFFFF);
    EXPECT_EQ(Rgb(bitmap.Pixel(6, 5)), qRgb(127, 127, 255) & 0xFFFFFF);
    EXPECT_EQ(Rgb(bitmap.Pixel(7, 5)), qRgb(128, 128, 0) & 0xFFFFFF);
    EXPECT_EQ(Rgb(bitmap.Pixel(6, 6)), qRgb(128, 128, 0) & 0xFFFFFF);
    EXPECT_EQ(Rgb(bitmap.Pixel(1, 1)), qRgb(10, 20, 30) & 0xFFFFFF);
    EXPECT_EQ(qAlpha(bitmap.Image().pixel(3, 3)), 255);

    // Clipped at the edges; twice restores.
    const QImage before = bitmap.Image().copy();
    bitmap.Invert(QRect(-5, -5, 100, 100));
    EXPECT_EQ(Rgb(bitmap.Pixel(9, 7)), qRgb(127, 127, 255) & 0xFFFFFF);
    bitmap.Invert(QRect(-5, -5, 100, 100));
    EXPECT_EQ(CountDifferences(bitmap.Image(), before), 0);
}

TEST(OffscreenBitmapCopy, BlockCopiesAreExactAndClipped)
{
    OffscreenBitmap source(4, 4);
    source.Fill(Red);
    source.SetPixel(0, 0, Lime);
    source.SetPixel(3, 3, Blue);
    source.SetPixel(1, 3, Lime);

    QImage destination(6, 6, QImage::Format_RGB32);
    destination.fill(Black);
    // Source (x, y) lands on (x + 4, y - 2), so only columns 0 and 1 of rows 2 and 3 fit: 4
    // pixels. The lime one at (1, 3) arrives at (5, 1).
    source.CopyTo(destination, 4, -2);
    EXPECT_EQ(RgbAt(destination, 4, 0), Rgb(Red));
    EXPECT_EQ(RgbAt(destination, 5, 1), Rgb(Lime));
    EXPECT_EQ(RgbAt(destination, 3, 0), Rgb(Black));
    EXPECT_EQ(RgbAt(destination, 4, 2), Rgb(Black));
    EXPECT_EQ(CountColor(destination, Black), 36 - 4);

    OffscreenBitmap target(6, 6);
    target.Fill(White);
    // The rectangle picks the source's lower right quarter, whose blue corner (3, 3) lands on (2,
    // 2).
    target.CopyFrom(source.Image(), QRect(2, 2, 2, 2), 1, 1);
    EXPECT_EQ(Rgb(target.Pixel(1, 1)), Rgb(Red));
    EXPECT_EQ(Rgb(target.Pixel(2, 2)), Rgb(Blue));
    EXPECT_EQ(CountColor(target.Image(), White), 36 - 4);

    target.Fill(White);
    // Clipped at the left and the bottom: source columns 1 to 3 and rows 0 to 2 remain, 9 pixels,
    // and the lime corner (0, 0) is cut off.
    target.CopyFrom(source.Image(), -1, 3);
    EXPECT_EQ(Rgb(target.Pixel(0, 3)), Rgb(Red));
    EXPECT_EQ(Rgb(target.Pixel(2, 5)), Rgb(Red));
    EXPECT_EQ(Rgb(target.Pixel(3, 3)), Rgb(White));
    EXPECT_EQ(CountColor(target.Image(), White), 36 - 9);
}

TEST(OffscreenBitmapSize, ResizeKeepsStorageWhenSizeIsUnchanged)
{
    OffscreenBitmap bitmap(25, 25);
    bitmap.Fill(Lime);
    // Kept only to compare addresses: the same address after the first Resize shows that the
    // pixels were neither moved nor allocated again.
    const uchar *storage = bitmap.Image().constBits();
    bitmap.Resize(25, 25);
    EXPECT_EQ(bitmap.Image().constBits(), storage);
    EXPECT_EQ(Rgb(bitmap.Pixel(24, 24)), Rgb(Lime));

    bitmap.Resize(30, 20);
    EXPECT_EQ(bitmap.Width(), 30);
    EXPECT_EQ(bitmap.Height(), 20);
    EXPECT_EQ(bitmap.Image().format(), QImage::Format_RGB32);
}

TEST(OffscreenBitmapSize, ZeroSizeMakesEveryOperationHarmless)
{
    // One or both sides zero: a bitmap with a width but no height has no pixels either.
    for (const QSize size : {QSize(0, 0), QSize(0, 10), QSize(10, 0)}) {
        OffscreenBitmap bitmap(size.width(), size.height());
        EXPECT_TRUE(bitmap.IsEmpty());
        bitmap.Fill(Red);
        // A wide and a thin line are both tried, as they treat the end point differently.
        bitmap.SetPenWidth(3);
        bitmap.MoveTo(0, 0);
        bitmap.LineTo(5, 5);
        bitmap.SetPenWidth(1);
        bitmap.LineTo(0, 9);
        bitmap.Rectangle(0, 0, 5, 5);
        bitmap.Ellipse(0, 0, 5, 5);
        bitmap.TextOut(0, 0, QStringLiteral("x"));
        bitmap.SetPixel(0, 0, Red);
        bitmap.FloodFill(0, 0, Black);
        bitmap.Invert(QRect(0, 0, 5, 5));
        bitmap.CopyFrom(QImage(3, 3, QImage::Format_RGB32), 0, 0);
        QImage destination(3, 3, QImage::Format_RGB32);
        destination.fill(White);
        bitmap.CopyTo(destination, 0, 0);
        // Copying from an empty bitmap must leave all 9 pixels of the destination untouched.
        EXPECT_EQ(CountColor(destination, White), 9);
        EXPECT_FALSE(bitmap.Pixel(0, 0).isValid());
        // The pen follows MoveTo and LineTo even when there is nothing to draw on, and the shapes,
        // text and copies after the last LineTo do not move it.
        EXPECT_EQ(bitmap.PenPos(), QPoint(0, 9));
    }
}
