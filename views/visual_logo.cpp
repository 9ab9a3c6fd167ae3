#include "visual_logo.h"

#include "offscreen_bitmap.h"

namespace {

OffscreenBitmap DrawLogo(qreal pixelRatio)
{
    OffscreenBitmap logo(295, 295, pixelRatio);
    logo.Fill(Qt::black);
    // A dim globe with its meridians and parallels ...
    logo.SetPenColor(QColor(36, 36, 44));
    logo.SetBrushStyle(OffscreenBitmap::BrushStyle::Clear);
    logo.Ellipse(62, 62, 233, 233);
    for (int half : {28, 57})
        logo.Ellipse(147 - half, 62, 148 + half, 233);
    for (int dy : {-57, 0, 57}) {
        logo.MoveTo(70, 147 + dy);
        logo.LineTo(225, 147 + dy);
    }
    // ... with a rising sun behind its upper left shoulder, ringed in a
    // darker red.
    logo.SetPenColor(QColor::fromRgb(LogoDarkerRed));
    logo.SetPenWidth(3);
    logo.SetBrushStyle(OffscreenBitmap::BrushStyle::Solid);
    logo.SetBrushColor(QColor::fromRgb(LogoDarkRed));
    logo.Ellipse(92, 92, 163, 163);
    return logo;
}

} // namespace

const QImage &VisualLogo(qreal pixelRatio)
{
    static OffscreenBitmap logo;
    if (logo.IsEmpty() || logo.PixelRatio() != pixelRatio)
        logo = DrawLogo(pixelRatio);
    return logo.Image();
}
