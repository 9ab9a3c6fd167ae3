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
    QPixmap picture(glyphSize);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, false);
        paint(painter, QRect(QPoint(0, 0), glyphSize));
    }
    SetPicture(picture);
}

void FlatSpeedButton::SetPicture(const QPixmap &picture)
{
    setIconSize(picture.size());
    setIcon(QIcon(picture));
}
