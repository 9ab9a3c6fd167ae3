/*
 * Checks the window setup, the painted frame and the repaint bookkeeping of ToolForm. The painting
 * tests grab the form into an image and compare single pixels. The repaint tests show a
 * CountingForm, let it settle, and then compare its counters with the settled values after
 * MarkDirty, RepaintIfPending or a turn of the event loop.
 */
#include "tool_form.h"
#include "toolkit_font.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QWindow>

namespace {

// Counts calls and leaves the painting to the base class, so the marks are settled as in a plain
// ToolForm.
class CountingForm : public ToolForm {
public:
    using ToolForm::ToolForm;
    int paints = 0;
    int composes = 0;

protected:
    void Compose() override { ++composes; }
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        ToolForm::paintEvent(event);
    }
};

// Showing a window causes paints of its own. They must be over before a test notes its starting
// counts, or they would be counted as the test's.
void ShowAndSettle(QWidget &widget)
{
    widget.show();
    // Gives up after 100 rounds, so a platform that never exposes the window cannot hang the test.
    for (int i = 0; i < 100 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++i)
        QApplication::processEvents();
    QApplication::processEvents();
}

QRgb RgbAt(const QImage &image, int x, int y)
{
    // Drops the alpha byte, so that colours compare by red, green and blue alone.
    return image.pixel(x, y) & 0x00FFFFFF;
}

} // namespace

TEST(ToolForm, IsFramelessToolWindowOfFixedClientSize)
{
    ToolForm form(QSize(421, 60));
    EXPECT_TRUE(form.isWindow());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.size(), QSize(421, 60));
    EXPECT_EQ(form.minimumSize(), QSize(421, 60));
    EXPECT_EQ(form.maximumSize(), QSize(421, 60));
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_FALSE(form.font().bold());
    EXPECT_TRUE(ToolkitFont(true).bold());
}

TEST(ToolForm, PaintsRaisedBevelAndTitleStrip)
{
    ToolForm form(QSize(132, 71));
    QLabel *title = form.MakeTitleStrip(QStringLiteral("OPTIONS"), QRect(2, 2, 128, 17));
    EXPECT_EQ(title->parent(), &form);
    EXPECT_EQ(title->geometry(), QRect(2, 2, 128, 17));
    EXPECT_EQ(title->text(), QStringLiteral("OPTIONS"));
    const QImage image = form.grab().toImage();
    ASSERT_EQ(image.size(), QSize(132, 71));

    const QRgb light = ToolForm::BevelLight.rgb() & 0xFFFFFF;
    const QRgb shadow = ToolForm::BevelShadow.rgb() & 0xFFFFFF;
    EXPECT_EQ(RgbAt(image, 0, 0), light);
    EXPECT_EQ(RgbAt(image, 60, 0), light);
    EXPECT_EQ(RgbAt(image, 0, 40), light);
    EXPECT_EQ(RgbAt(image, 131, 40), shadow);
    EXPECT_EQ(RgbAt(image, 60, 70), shadow);
    EXPECT_EQ(RgbAt(image, 131, 70), shadow);

    // Strip: dark border, silver inside, some blue text in the middle.
    EXPECT_EQ(RgbAt(image, 2, 2), 0u);
    EXPECT_EQ(RgbAt(image, 129, 18), 0u);
    EXPECT_EQ(RgbAt(image, 4, 10), qRgb(192, 192, 192) & 0xFFFFFF);
    int bluish = 0;
    for (int y = 3; y < 18; ++y) {
        for (int x = 3; x < 129; ++x) {
            const QRgb rgb = image.pixel(x, y);
            // Counts text pixels by hue, since the exact shades depend on how glyph edges are
            // smoothed: (0, 0, 255) counts, while the silver (192, 192, 192) has no surplus of
            // blue and does not.
            bluish += qBlue(rgb) >= qRed(rgb) + 64 && qRed(rgb) == qGreen(rgb);
        }
    }
    EXPECT_GT(bluish, 10);
}

TEST(ToolForm, RepaintsOnlyWhatWasMarked)
{
    CountingForm form(QSize(100, 50));
    ShowAndSettle(form);
    const int settled = form.paints;
    EXPECT_FALSE(form.PaintPending());

    form.RepaintIfPending();
    EXPECT_EQ(form.paints, settled);

    form.MarkDirty();
    EXPECT_TRUE(form.PaintPending());
    form.RepaintIfPending();
    EXPECT_EQ(form.paints, settled + 1);
    EXPECT_FALSE(form.PaintPending());
    form.RepaintIfPending();
    EXPECT_EQ(form.paints, settled + 1);

    // A paint from the event loop settles the mark as well.
    form.MarkDirty();
    QApplication::processEvents();
    const int afterLoop = form.paints;
    // Only a lower bound, as the event loop may deliver more than one paint.
    EXPECT_GT(afterLoop, settled + 1);
    EXPECT_FALSE(form.PaintPending());
    form.RepaintIfPending();
    EXPECT_EQ(form.paints, afterLoop);
}

// Marked pictures are composed once before the paint that follows the
// mark, whichever way it comes.
TEST(ToolForm, ComposesBeforeAMarkedPaintOnly)
{
    CountingForm form(QSize(100, 50));
    ShowAndSettle(form);
    const int settled = form.composes;
    form.MarkDirty();
    form.MarkDirty();
    form.RepaintIfPending();
    EXPECT_EQ(form.composes, settled + 1);
    form.MarkDirty();
    QApplication::processEvents();
    EXPECT_EQ(form.composes, settled + 2);
    form.repaint(); // an exposure, nothing marked
    EXPECT_EQ(form.composes, settled + 2);
}
