/*
 * Draws pen, brush and text output into a QImage that may hold more pixels than its logical size.
 * Shapes and text go through a short-lived QPainter set up from the stored state, and the image's
 * device pixel ratio scales them. Single pixels, thin lines, flood fills and inversion address
 * image pixels directly and get there through ImageCoordinate, so both routes must agree on where
 * a logical pixel lies. Allocate creates the image anew whenever the size or ratio changes.
 */
#include "offscreen_bitmap.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QtMath>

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

OffscreenBitmap::OffscreenBitmap(int width, int height, qreal pixelRatio) : OffscreenBitmap()
{
    // The ratio must be set before Resize, which allocates with it.
    ratio_ = std::max(pixelRatio, qreal(1));
    Resize(width, height);
}

void OffscreenBitmap::Resize(int width, int height)
{
    // One bad dimension zeroes both, so a test of width_ alone tells an empty bitmap.
    if (width <= 0 || height <= 0)
        width = height = 0;
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    Allocate();
}

void OffscreenBitmap::SetPixelRatio(qreal ratio)
{
    ratio = std::max(ratio, qreal(1));
    if (ratio == ratio_)
        return;
    ratio_ = ratio;
    Allocate();
}

void OffscreenBitmap::Allocate()
{
    if (width_ == 0) {
        image_ = QImage();
        return;
    }
    // Four bytes per pixel in this format let FloodFill and Invert treat a scan line as an array
    // of QRgb.
    image_ = QImage(ImageCoordinate(width_), ImageCoordinate(height_), QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio_);
}

// Logical pixel n starts at image pixel floor(n * ratio); with a ratio of
// at least 1 every logical pixel keeps at least one image pixel. The small
// bias keeps a ratio like 1.1 from losing a pixel to rounding.
int OffscreenBitmap::ImageCoordinate(int logical) const
{
    // At ratio 1.5 the logical pixels 0, 1, 2 and 3 start at 0, 1, 3 and 4, so their widths
    // alternate between one and two.
    return ratio_ == 1 ? logical : qFloor(logical * ratio_ + 1e-6);
}

QRect OffscreenBitmap::ImageRect(const QRect &logical) const
{
    if (logical.isEmpty())
        return {};
    // The right and bottom edges end one pixel before the next logical pixel starts, so neighbours
    // meet without gap or overlap: at ratio 1.5 logical column 1 covers image columns 1 and 2.
    return QRect(QPoint(ImageCoordinate(logical.left()), ImageCoordinate(logical.top())),
                 QPoint(ImageCoordinate(logical.right() + 1) - 1, ImageCoordinate(logical.bottom() + 1) - 1))
        .intersected(image_.rect());
}

QImage OffscreenBitmap::Part(const QRect &part) const
{
    QImage copy = image_.copy(ImageRect(part));
    copy.setDevicePixelRatio(ratio_);
    return copy;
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

// Unscaled, a pen of odd width puts its middle pixel right of and below its
// path; scaled, the stroke is centred on the path. Half a logical pixel
// brings such shapes onto the same logical pixels at any ratio.
void OffscreenBitmap::PrepareShapePainter(QPainter &painter) const
{
    PreparePainter(painter);
    // A 3-wide pen on x = 10 at ratio 2 would cover 8.5 to 11.5; shifted, it covers the logical
    // pixels 9 to 11. Even widths already end on whole logical pixels.
    if (ratio_ != 1 && penWidth_ % 2 == 1)
        painter.translate(0.5, 0.5);
}

void OffscreenBitmap::LineTo(int x, int y)
{
    const QPoint from = penPos_;
    const QPoint to(x, y);
    // The position moves even when nothing is drawn, so the next line starts in the right place.
    penPos_ = to;
    if (IsEmpty() || from == to)
        return;
    if (penWidth_ == 1) {
        DrawThinLine(from, to);
        return;
    }
    QPainter painter(&image_);
    PrepareShapePainter(painter);
    painter.drawLine(from, to);
}

// Bresenham from `from` up to, but not including, `to`.
void OffscreenBitmap::DrawThinLine(QPoint from, QPoint to)
{
    const QColor color = penColor_;
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1;
    const int sy = from.y() < to.y() ? 1 : -1;
    // Keeping dy negative lets one error sum serve every direction. From (0, 0) to (3, 1) it
    // starts at 2 and the loop sets (0, 0), (1, 0) and (2, 1).
    int error = dx + dy;
    int x = from.x();
    int y = from.y();
    while (x != to.x() || y != to.y()) {
        // SetPixel clips, so a line may run outside the bitmap.
        SetPixel(x, y, color);
        // Taken before either step, as both tests must see the same error; when both pass, the
        // step is diagonal.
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
    // Corners may come in any order: (10, 8) and (2, 3) give left 2, top 3 and size 7 x 4, which a
    // 1-pixel pen strokes over columns 2 to 9 and rows 3 to 7.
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
    // A box without area stops here because ShapeRect would return it as an empty rectangle at the
    // origin.
    if (IsEmpty() || x1 == x2 || y1 == y2)
        return;
    QPainter painter(&image_);
    PrepareShapePainter(painter);
    painter.drawRect(ShapeRect(x1, y1, x2, y2));
}

void OffscreenBitmap::Ellipse(int x1, int y1, int x2, int y2)
{
    if (IsEmpty() || x1 == x2 || y1 == y2)
        return;
    QPainter painter(&image_);
    PrepareShapePainter(painter);
    painter.drawEllipse(ShapeRect(x1, y1, x2, y2));
}

QSize OffscreenBitmap::TextExtent(const QString &text) const
{
    // Measured for the image, as TextOut does, so that both agree on the size of the text.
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
    // The box takes the brush colour even when the brush style is Clear.
    if (textBackground_ == TextBackground::Opaque)
        painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), brushColor_);
    painter.setPen(fontColor_);
    painter.drawText(x, y + metrics.ascent(), text);
}

QColor OffscreenBitmap::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {};
    return QColor(image_.pixel(ImageCoordinate(x), ImageCoordinate(y)));
}

void OffscreenBitmap::SetPixel(int x, int y, const QColor &color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    const QRgb rgb = color.rgb();
    // At ratio 2, logical pixel (3, 1) covers image columns 6 to 7 and rows 2 to 3.
    const QRect cell = ImageRect(QRect(x, y, 1, 1));
    for (int row = cell.top(); row <= cell.bottom(); ++row)
        for (int column = cell.left(); column <= cell.right(); ++column)
            image_.setPixel(column, row, rgb);
}

// Scanline fill over the image pixels: each popped seed grows into the
// widest run of its row, the run is painted, and one seed is pushed for
// every run of fillable pixels in the rows above and below. A mask of
// painted pixels keeps the fill from revisiting pixels that already had the
// brush colour, and caps the seed stack at one entry per pixel.
void OffscreenBitmap::FloodFill(int logicalX, int logicalY, const QColor &border)
{
    if (!Pixel(logicalX, logicalY).isValid())
        return;
    const int x = ImageCoordinate(logicalX);
    const int y = ImageCoordinate(logicalY);
    const QRgb borderRgb = border.rgb();
    if (SameRgb(image_.pixel(x, y), borderRgb))
        return;

    const int width = image_.width();
    const int height = image_.height();
    const QRgb fill = brushColor_.rgb() | 0xFF000000u;
    std::vector<bool> painted(static_cast<size_t>(width) * static_cast<size_t>(height), false);
    std::vector<QPoint> seeds;
    seeds.emplace_back(x, y);

    // The non-const scanLine() first detaches the image from copies that share its data, so those
    // keep their content.
    auto rowOf = [this](int row) { return reinterpret_cast<QRgb *>(image_.scanLine(row)); };
    auto fillable = [&](const QRgb *row, int rowIndex, int column) {
        return !painted[static_cast<size_t>(rowIndex) * width + column] && !SameRgb(row[column], borderRgb);
    };

    while (!seeds.empty()) {
        const QPoint seed = seeds.back();
        seeds.pop_back();
        QRgb *row = rowOf(seed.y());
        // Another run may have painted this seed since it was pushed.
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
        // The row the seed came from is searched too, since this run can reach beyond the one that
        // found it.
        for (int next : {seed.y() - 1, seed.y() + 1}) {
            if (next < 0 || next >= height)
                continue;
            const QRgb *nextRow = rowOf(next);
            bool inRun = false;
            for (int column = left; column <= right; ++column) {
                const bool open = fillable(nextRow, next, column);
                // Open columns 2 to 4 and 6 to 7 give two seeds, at 2 and 6.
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
    CopyFrom(source, QRect(QPoint(0, 0), source.deviceIndependentSize().toSize()), x, y);
}

void OffscreenBitmap::CopyFrom(const QImage &source, const QRect &from, int x, int y)
{
    const qreal sourceRatio = source.devicePixelRatio();
    const QRect part = from.intersected(QRect(QPoint(0, 0), source.deviceIndependentSize().toSize()));
    if (IsEmpty() || part.isEmpty())
        return;
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF sourcePixels(QPointF(part.topLeft()) * sourceRatio, QSizeF(part.size()) * sourceRatio);
    // What clipping cut off at the left or top moves the target by as much: a part starting at -2
    // with x = 20 is drawn at 22.
    painter.drawImage(QRectF(QPointF(x + part.x() - from.x(), y + part.y() - from.y()), QSizeF(part.size())), source,
                      sourcePixels);
}

void OffscreenBitmap::Invert(const QRect &rect)
{
    const QRect area = ImageRect(rect.normalized());
    if (area.isEmpty())
        return;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image_.scanLine(y));
        // XOR with 255 gives 255 - c, and the mask leaves alpha alone: 0xFF102030 becomes
        // 0xFFEFDFCF.
        for (int x = area.left(); x <= area.right(); ++x)
            row[x] ^= kRgbMask;
    }
}
