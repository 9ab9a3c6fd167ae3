/*
 * Sets up a flat icon button and turns a drawn glyph or a ready pixmap into its icon.
 */
#include "flat_speed_button.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

FlatSpeedButton::FlatSpeedButton(const QString &hint, QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFixedSize(DefaultSize);
    setToolTip(hint);
}

void FlatSpeedButton::SetGlyph(const GlyphPainter &paint, QSize glyphSize)
{
    // At the screen's pixel ratio, so that it is shown as drawn.
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: a 16 by 16 glyph at ratio 2 gets 32 by 32, while the painter below
    // still works in 16 by 16.
    QPixmap picture(glyphSize * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        // The painter must end before the pixmap is handed on.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, false);
        paint(painter, QRect(QPoint(0, 0), glyphSize));
    }
    SetPicture(picture);
}

void FlatSpeedButton::SetPicture(const QPixmap &picture)
{
    setIconSize(picture.deviceIndependentSize().toSize());
    setIcon(QIcon(picture));
}
