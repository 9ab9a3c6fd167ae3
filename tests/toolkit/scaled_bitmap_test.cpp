// Bitmaps for scaled screens: the same logical picture at more pixels.

#include "offscreen_bitmap.h"

#include <gtest/gtest.h>

#include <QtMath>

#include <set>

namespace {

const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

QRgb Rgb(QRgb pixel) { return pixel & 0x00FFFFFF; }

// The first image pixel of logical pixel n.
int ImageStart(int n, qreal ratio) { return qFloor(n * ratio + 1e-6); }

// A picture of the pixel-wise operations: a closed outline of thin lines
// flood-filled inside, a diagonal, single pixels and an inverted band.
void DrawPixelScene(OffscreenBitmap &b)
{
    b.Fill(White);
    b.SetPenColor(Black);
    b.MoveTo(2, 2);
    for (const QPoint corner : {QPoint(20, 4), QPoint(17, 15), QPoint(3, 13), QPoint(2, 2)})
        b.LineTo(corner.x(), corner.y());
    b.SetBrushColor(Blue);
    b.FloodFill(10, 8, Black);
    b.SetPenColor(Red);
    b.MoveTo(0, 17);
    b.LineTo(23, 0);
    b.SetPixel(22, 16, Red);
    b.SetPixel(-1, 3, Red);
    b.Invert(QRect(5, 6, 30, 3));
}

class ScaledBitmap : public testing::TestWithParam<qreal> {};

// Every image pixel has the colour of its logical pixel, and that colour is
// the one the unscaled picture has there.
TEST_P(ScaledBitmap, PixelOperationsCoverWholeLogicalPixels)
{
    const qreal ratio = GetParam();
    OffscreenBitmap plain(24, 18);
    OffscreenBitmap scaled(24, 18, ratio);
    DrawPixelScene(plain);
    DrawPixelScene(scaled);

    EXPECT_EQ(scaled.Width(), 24);
    EXPECT_EQ(scaled.Height(), 18);
    EXPECT_EQ(scaled.Image().size(), QSize(ImageStart(24, ratio), ImageStart(18, ratio)));
    EXPECT_EQ(scaled.Image().devicePixelRatio(), ratio);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 24; ++x) {
            const QRgb expected = Rgb(plain.Pixel(x, y).rgb());
            ASSERT_EQ(Rgb(scaled.Pixel(x, y).rgb()), expected) << x << "," << y;
            for (int iy = ImageStart(y, ratio); iy < ImageStart(y + 1, ratio); ++iy)
                for (int ix = ImageStart(x, ratio); ix < ImageStart(x + 1, ratio); ++ix)
                    ASSERT_EQ(Rgb(scaled.Image().pixel(ix, iy)), expected) << x << "," << y << " at " << ix << "," << iy;
        }
}

// Shapes and text are drawn at the finer resolution, never blended.
TEST_P(ScaledBitmap, ShapesAndTextUseOnlyTheirColours)
{
    OffscreenBitmap b(60, 40, GetParam());
    b.Fill(Black);
    b.SetPenColor(Red);
    b.SetBrushColor(Blue);
    b.Ellipse(2, 2, 38, 38);
    b.SetPenWidth(3);
    b.MoveTo(40, 5);
    b.LineTo(55, 30);
    b.SetFontColor(White);
    b.SetTextBackground(OffscreenBitmap::TextBackground::Transparent);
    b.TextOut(30, 20, "4m 8m");

    std::set<QRgb> colours;
    for (int y = 0; y < b.Image().height(); ++y)
        for (int x = 0; x < b.Image().width(); ++x)
            colours.insert(Rgb(b.Image().pixel(x, y)));
    EXPECT_EQ(colours, (std::set<QRgb>{Rgb(Black.rgb()), Rgb(Red.rgb()), Rgb(Blue.rgb()), Rgb(White.rgb())}));
}

INSTANTIATE_TEST_SUITE_P(Ratios, ScaledBitmap, testing::Values(1.5, 2.0),
                         [](const testing::TestParamInfo<qreal> &info) {
                             return info.param == 2 ? std::string("Two") : std::string("OneAndAHalf");
                         });

// At twice the resolution a shape's outline lies on the logical pixels of
// the unscaled one.
TEST(ScaledBitmapShapes, RectangleAndEllipseKeepTheirLogicalBoxAtTwice)
{
    OffscreenBitmap plain(30, 20);
    OffscreenBitmap scaled(30, 20, 2);
    for (OffscreenBitmap *b : {&plain, &scaled}) {
        b->Fill(White);
        b->SetPenColor(Red);
        b->SetBrushColor(Blue);
        b->Rectangle(1, 2, 12, 17);
        b->Ellipse(14, 1, 29, 19);
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(scaled.Pixel(x, y), plain.Pixel(x, y)) << x << "," << y;
    // The ellipse touches the same box edges.
    auto rowHas = [](const OffscreenBitmap &b, int y) {
        for (int x = 14; x < 30; ++x)
            if (b.Pixel(x, y) != White)
                return true;
        return false;
    };
    for (const OffscreenBitmap *b : {&plain, &scaled}) {
        EXPECT_FALSE(rowHas(*b, 0));
        EXPECT_TRUE(rowHas(*b, 1));
        EXPECT_TRUE(rowHas(*b, 18));
        EXPECT_FALSE(rowHas(*b, 19));
    }
}

// A part keeps the ratio, and copying between ratios goes by whole logical
// pixels: what a report of fixed size takes from a scaled plot.
TEST(ScaledBitmapCopy, PartsAndCopiesBetweenRatios)
{
    OffscreenBitmap scaled(24, 18, 2);
    DrawPixelScene(scaled);
    const QImage part = scaled.Part(QRect(4, 3, 10, 8));
    EXPECT_EQ(part.size(), QSize(20, 16));
    EXPECT_EQ(part.devicePixelRatio(), 2);

    OffscreenBitmap plain(24, 18);
    plain.Fill(Black);
    plain.CopyFrom(scaled.Image(), 0, 0);
    OffscreenBitmap back(24, 18, 2);
    back.Fill(Black);
    back.CopyFrom(part, 4, 3);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 24; ++x) {
            ASSERT_EQ(plain.Pixel(x, y), scaled.Pixel(x, y)) << x << "," << y;
            const bool inPart = QRect(4, 3, 10, 8).contains(x, y);
            ASSERT_EQ(back.Pixel(x, y), inPart ? scaled.Pixel(x, y) : Black) << x << "," << y;
        }
}

} // namespace
