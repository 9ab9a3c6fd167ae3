/*
 * Checks a button's size, flags and hint, and that its icon holds what the glyph callback painted.
 */
#include "flat_speed_button.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

TEST(FlatSpeedButton, FlatFixedSizeWithHintAndPaintedGlyph)
{
    FlatSpeedButton button(QStringLiteral("Send"));
    button.SetGlyph([](QPainter &painter, const QRect &box) {
        // In a 16 by 16 box this paints 4 to 11 both ways, so (8, 8) is green and (1, 1) stays
        // clear.
        painter.fillRect(box.adjusted(4, 4, -4, -4), QColor(0, 128, 0));
    });

    EXPECT_EQ(button.size(), QSize(23, 22));
    EXPECT_TRUE(button.autoRaise());
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(button.Hint(), QStringLiteral("Send"));
    EXPECT_EQ(button.iconSize(), QSize(16, 16));

    const QImage glyph = button.icon().pixmap(QSize(16, 16)).toImage();
    EXPECT_EQ(glyph.pixel(8, 8), qRgb(0, 128, 0));
    EXPECT_EQ(qAlpha(glyph.pixel(1, 1)), 0);
}
