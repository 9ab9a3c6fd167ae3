#include "offscreen_bitmap.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr QRgb kRgbMask = 0x00FFFFFF;

bool SameRgb(QRgb a, QRgb b)
{
    return ((a ^ b) & kRgbMask) == 0;
}

QFont WithoutAntialiasing(QFont font)
{
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

OffscreenBitmap::OffscreenBitmap() : font_(WithoutAntialiasing(QFont())) {}

OffscreenBitmap::OffscreenBitmap(int width, int height) : OffscreenBitmap()
{
    Resize(width, height);
}

void OffscreenBitmap::Resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == Width() && height == Height())
        return;
    if (width == 0 || height == 0)
        image_ = QImage();
    else
        image_ = QImage(width, height, QImage::Format_RGB32);
}

void OffscreenBitmap::Fill(const QColor &color)
{
    if (!IsEmpty())
        image_.fill(color);
}

void OffscreenBitmap::SetFont(const QFont &font)
{
    font_ = WithoutAntialiasing(font);
}

void OffscreenBitmap::PreparePainter(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    QPen pen(penColor_, penWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    if (brushStyle_ == BrushStyle::Solid)
        painter.setBrush(brushColor_);
    else
        painter.setBrush(Qt::NoBrush);
}

void OffscreenBitmap::LineTo(int x, int y)
{
    const QPoint from = penPos_;
    const QPoint to(x, y);
    penPos_ = to;
    if (IsEmpty() || from == to)
        return;
    if (penWidth_ == 1) {
        DrawThinLine(from, to);
        return;
    }
    QPainter painter(&image_);
    PreparePainter(painter);
    painter.drawLine(from, to);
}

// Bresenham from `from` up to, but not including, `to`.
void OffscreenBitmap::DrawThinLine(QPoint from, QPoint to)
{
    const QRgb color = penColor_.rgb();
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1;
    const int sy = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    int x = from.x();
    int y = from.y();
    while (x != to.x() || y != to.y()) {
        if (image_.valid(x, y))
            image_.setPixel(x, y, color);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

// Qt strokes a QRect one pixel beyond its right and bottom edges, so the
// box shrinks by one to keep (x2, y2) outside the shape.
QRect OffscreenBitmap::ShapeRect(int x1, int y1, int x2, int y2) const
{
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    const int width = std::abs(x2 - x1);
    const int height = std::abs(y2 - y1);
    if (width == 0 || height == 0)
        return {};
    return QRect(left, top, width - 1, height - 1);
}

void OffscreenBitmap::Rectangle(int x1, int y1, int x2, int y2)
{
    if (IsEmpty() || x1 == x2 || y1 == y2)
        return;
    QPainter painter(&image_);
    PreparePainter(painter);
    painter.drawRect(ShapeRect(x1, y1, x2, y2));
}

void OffscreenBitmap::Ellipse(int x1, int y1, int x2, int y2)
{
    if (IsEmpty() || x1 == x2 || y1 == y2)
        return;
    QPainter painter(&image_);
    PreparePainter(painter);
    painter.drawEllipse(ShapeRect(x1, y1, x2, y2));
}

QSize OffscreenBitmap::TextExtent(const QString &text) const
{
    const QFontMetrics metrics(font_, IsEmpty() ? nullptr : &image_);
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void OffscreenBitmap::TextOut(int x, int y, const QString &text)
{
    if (IsEmpty() || text.isEmpty())
        return;
    QPainter painter(&image_);
    PreparePainter(painter);
    painter.setFont(font_);
    const QFontMetrics metrics = painter.fontMetrics();
    if (textBackground_ == TextBackground::Opaque)
        painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), brushColor_);
    painter.setPen(fontColor_);
    painter.drawText(x, y + metrics.ascent(), text);
}

QColor OffscreenBitmap::Pixel(int x, int y) const
{
    if (!image_.valid(x, y))
        return {};
    return QColor(image_.pixel(x, y));
}

void OffscreenBitmap::SetPixel(int x, int y, const QColor &color)
{
    if (image_.valid(x, y))
        image_.setPixel(x, y, color.rgb());
}

// Scanline fill: each popped seed grows into the widest run of its row,
// the run is painted, and one seed is pushed for every run of fillable
// pixels in the rows above and below. A mask of painted pixels keeps the
// fill from revisiting pixels that already had the brush colour, and caps
// the seed stack at one entry per pixel.
void OffscreenBitmap::FloodFill(int x, int y, const QColor &border)
{
    if (!image_.valid(x, y))
        return;
    const QRgb borderRgb = border.rgb();
    if (SameRgb(image_.pixel(x, y), borderRgb))
        return;

    const int width = Width();
    const int height = Height();
    const QRgb fill = brushColor_.rgb() | 0xFF000000u;
    std::vector<bool> painted(static_cast<size_t>(width) * static_cast<size_t>(height), false);
    std::vector<QPoint> seeds;
    seeds.emplace_back(x, y);

    auto rowOf = [this](int row) { return reinterpret_cast<QRgb *>(image_.scanLine(row)); };
    auto fillable = [&](const QRgb *row, int rowIndex, int column) {
        return !painted[static_cast<size_t>(rowIndex) * width + column] && !SameRgb(row[column], borderRgb);
    };

    while (!seeds.empty()) {
        const QPoint seed = seeds.back();
        seeds.pop_back();
        QRgb *row = rowOf(seed.y());
        if (!fillable(row, seed.y(), seed.x()))
            continue;
        int left = seed.x();
        while (left > 0 && fillable(row, seed.y(), left - 1))
            --left;
        int right = seed.x();
        while (right < width - 1 && fillable(row, seed.y(), right + 1))
            ++right;
        for (int column = left; column <= right; ++column) {
            row[column] = fill;
            painted[static_cast<size_t>(seed.y()) * width + column] = true;
        }
        for (int next : {seed.y() - 1, seed.y() + 1}) {
            if (next < 0 || next >= height)
                continue;
            const QRgb *nextRow = rowOf(next);
            bool inRun = false;
            for (int column = left; column <= right; ++column) {
                const bool open = fillable(nextRow, next, column);
                if (open && !inRun)
                    seeds.emplace_back(column, next);
                inRun = open;
            }
        }
    }
}

void OffscreenBitmap::CopyTo(QImage &destination, int x, int y) const
{
    if (IsEmpty() || destination.isNull())
        return;
    QPainter painter(&destination);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, image_);
}

void OffscreenBitmap::CopyFrom(const QImage &source, int x, int y)
{
    CopyFrom(source, source.rect(), x, y);
}

void OffscreenBitmap::CopyFrom(const QImage &source, const QRect &from, int x, int y)
{
    const QRect part = from.intersected(source.rect());
    if (IsEmpty() || part.isEmpty())
        return;
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(x + part.x() - from.x(), y + part.y() - from.y()), source, part);
}

void OffscreenBitmap::Invert(const QRect &rect)
{
    const QRect area = rect.normalized().intersected(image_.rect());
    if (area.isEmpty())
        return;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image_.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            row[x] ^= kRgbMask;
    }
}
