#include "visual_logo.h"

#include <QPainter>

namespace {

QImage DrawLogo()
{
    QImage logo(295, 295, QImage::Format_RGB32);
    logo.fill(Qt::black);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A dim globe with its meridians and parallels ...
    const QColor dimGrey(36, 36, 44);
    p.setPen(QPen(dimGrey, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(62, 62, 170, 170));
    for (int half : {28, 57})
        p.drawEllipse(QRect(147 - half, 62, 2 * half, 170));
    for (int dy : {-57, 0, 57})
        p.drawLine(70, 147 + dy, 224, 147 + dy);
    // ... with a rising sun behind its upper left shoulder, ringed in a
    // darker red.
    p.setPen(QPen(QColor::fromRgb(LogoDarkerRed), 3));
    p.setBrush(QColor::fromRgb(LogoDarkRed));
    p.drawEllipse(QRect(92, 92, 70, 70));
    return logo;
}

} // namespace

const QImage &VisualLogo()
{
    static const QImage logo = DrawLogo();
    return logo;
}
