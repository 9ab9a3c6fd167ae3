// At twice the resolution the windows keep their logical layout, the plot
// is shown as drawn at the screen's resolution, without blended colours, and
// the report keeps its size in pixels.

#include "main_form.h"
#include "program_fixture.h"
#include "visual_form.h"
#include "visual_logo.h"
#include "visual_palette.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <set>

namespace {

class ScaledWindows : public ProgramTest {
protected:
    // The NMEA demo played through with its settings: all windows shown,
    // the plot around the demo's centre.
    void PlayDemo()
    {
        for (const char *name : {"demo.nme", "talvenor.ini"})
            fs::copy_file(fs::path(TALVENOR_DEMO_DIR) / name, dir / name);
        Start(QString::fromStdString((dir / "demo.nme").string()));
        ASSERT_TRUE(WaitForStop());
    }
};

// The plot's own colours; the density marks are neutral greys of any level.
bool PlotColour(QRgb rgb)
{
    using namespace visual;
    static const std::set<QRgb> palette{
        QColor(Qt::black).rgb(), Olive.rgb(), Lime.rgb(), Aqua.rgb(), Red.rgb(),
        LogoDarkRed,             LogoDarkerRed, QColor(36, 36, 44).rgb()};
    return palette.count(rgb | 0xFF000000u) > 0 || (qRed(rgb) == qGreen(rgb) && qGreen(rgb) == qBlue(rgb));
}

TEST_F(ScaledWindows, PlotShownAtTheScreenResolutionWithoutBlendedColours)
{
    PlayDemo();
    TVisualForm &visual = *program->windows.VisualForm;
    ASSERT_TRUE(visual.isVisible());
    ASSERT_EQ(visual.devicePixelRatioF(), 2);
    // Placed beside the main window in logical pixels, as unscaled.
    EXPECT_EQ(visual.pos(), Main().pos() + QPoint(Main().frameGeometry().width(), 0));
    EXPECT_EQ(visual.Image->size(), QSize(295, 295));

    visual.RepaintIfPending();
    const QImage shown = visual.Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(590, 590));
    int points = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb rgb = shown.pixel(x, y);
            ASSERT_TRUE(PlotColour(rgb)) << x << "," << y << ": " << QColor(rgb).name().toStdString();
            points += rgb != 0xFF000000u && qRed(rgb) == qGreen(rgb) && qGreen(rgb) == qBlue(rgb);
        }
    EXPECT_GT(points, 0) << "the played solutions are on the plot";
    // The rings are drawn at the finer resolution: their olive pixels come
    // in runs that are not all pairs, as an enlarged unscaled picture's would.
    bool oddRun = false;
    for (int y = 0; y < shown.height() && !oddRun; ++y) {
        int run = 0;
        for (int x = 0; x <= shown.width(); ++x) {
            if (x < shown.width() && shown.pixel(x, y) == visual::Olive.rgb()) {
                ++run;
            } else {
                oddRun = oddRun || run % 2 == 1;
                run = 0;
            }
        }
    }
    EXPECT_TRUE(oddRun);
}

TEST_F(ScaledWindows, ReportKeepsItsSizeInPixels)
{
    PlayDemo();
    TVisualForm &visual = *program->windows.VisualForm;
    visual.CopyButtonClick(visual.CopyButton);
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(409, 295));
    EXPECT_EQ(copied.devicePixelRatio(), 1);

    const QString path = QString::fromStdString((dir / "report.png").string());
    ASSERT_TRUE(visual.SaveReport(path));
    const QImage saved(path);
    EXPECT_EQ(saved.size(), QSize(409, 295));
    // The plot in the report is the logical picture: the emblem's dark red,
    // inverted and made light red, where the plot has it.
    ASSERT_EQ(visual.PlotPicture().Pixel(120, 152).rgb(), LogoDarkRed);
    EXPECT_EQ(saved.pixel(120, 152), qRgb(255, 197, 197));
}

TEST_F(ScaledWindows, ButtonGlyphsDrawnAtTheScreenResolution)
{
    Start();
    for (const FlatSpeedButton *button : {Main().PlayButton, program->windows.VisualForm->CopyButton}) {
        const QList<QSize> drawn = button->icon().availableSizes();
        ASSERT_EQ(drawn.size(), 1);
        EXPECT_EQ(drawn.front(), button->iconSize() * 2) << button->Hint().toStdString();
    }
}

} // namespace
