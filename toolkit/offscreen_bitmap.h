#pragma once
// An off-screen picture with a GDI-like canvas: pen, brush, font, a current
// position for lines, integer coordinates, no antialiasing. Windows draw on
// it and copy the result onto the label or image that shows it.
//
// Rectangles and ellipses take two corners (x1, y1) and (x2, y2); the right
// and bottom edges are outside the shape, so the box (0, 0)-(w, h) covers
// the pixels 0..w-1 and 0..h-1.
//
// A bitmap of zero width or height is legal; every operation on it does
// nothing and Pixel() returns an invalid colour.
//
// On a scaled screen the picture has more pixels than its size: each
// coordinate is a logical pixel of pixelRatio x pixelRatio image pixels, so
// lines and text are drawn at the screen's resolution and shown unscaled.
// Pixel() reads the first image pixel of a logical pixel; single pixels,
// thin lines and flood fills cover whole logical pixels.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

class OffscreenBitmap {
public:
    enum class BrushStyle { Solid, Clear };
    enum class TextBackground { Transparent, Opaque };

    OffscreenBitmap();
    OffscreenBitmap(int width, int height, qreal pixelRatio = 1);

    // Reallocate only when the size or ratio changes; the content is then
    // undefined. A ratio below 1 counts as 1.
    void Resize(int width, int height);
    void SetPixelRatio(qreal ratio);
    qreal PixelRatio() const { return ratio_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return image_.isNull(); }
    // Carries the pixel ratio: painted at the logical size, it fills that
    // many screen pixels.
    const QImage &Image() const { return image_; }
    // A copy of the logical rectangle `part`, clipped, with the ratio.
    QImage Part(const QRect &part) const;

    void Fill(const QColor &color);

    void SetPenColor(const QColor &color) { penColor_ = color; }
    QColor PenColor() const { return penColor_; }
    void SetPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
    int PenWidth() const { return penWidth_; }
    // Fills rectangles, ellipses, flood fills and opaque text backgrounds.
    void SetBrushColor(const QColor &color) { brushColor_ = color; }
    QColor BrushColor() const { return brushColor_; }
    // Clear: rectangles and ellipses are outlines only.
    void SetBrushStyle(BrushStyle style) { brushStyle_ = style; }

    // Text is always drawn without antialiasing, so it is pure font colour.
    void SetFont(const QFont &font);
    const QFont &Font() const { return font_; }
    void SetFontColor(const QColor &color) { fontColor_ = color; }
    // Opaque: the text's box is first filled with the brush colour.
    void SetTextBackground(TextBackground background) { textBackground_ = background; }

    void MoveTo(int x, int y) { penPos_ = QPoint(x, y); }
    // Draws from the current position to (x, y) and moves there. With a
    // 1-pixel pen the end point itself is not drawn, so a polyline sets
    // each corner once; wider pens draw a square-capped line end to end.
    void LineTo(int x, int y);
    QPoint PenPos() const { return penPos_; }

    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);

    // (x, y) is the top left corner of the text's box.
    void TextOut(int x, int y, const QString &text);
    QSize TextExtent(const QString &text) const;

    // Invalid colour outside the bitmap.
    QColor Pixel(int x, int y) const;
    // Ignored outside the bitmap.
    void SetPixel(int x, int y, const QColor &color);

    // Fills with the brush colour every pixel 4-connected to (x, y) that is
    // not of `border` colour. Starting on a border pixel or outside the
    // bitmap does nothing. Colours compare by RGB.
    void FloodFill(int x, int y, const QColor &border);

    // Puts the whole bitmap into `destination` with its top left at (x, y),
    // clipped to the destination.
    void CopyTo(QImage &destination, int x, int y) const;
    // Puts `source` into this bitmap with its top left at (x, y), clipped.
    // A source of another pixel ratio is resized without smoothing.
    void CopyFrom(const QImage &source, int x, int y);
    // Puts the part `from` (in the source's logical pixels) of `source` into
    // this bitmap at (x, y), clipped.
    void CopyFrom(const QImage &source, const QRect &from, int x, int y);

    // Each colour channel c of every pixel inside `rect` becomes 255 - c.
    void Invert(const QRect &rect);

private:
    void Allocate();
    void PreparePainter(QPainter &painter) const;
    void PrepareShapePainter(QPainter &painter) const;
    void DrawThinLine(QPoint from, QPoint to);
    QRect ShapeRect(int x1, int y1, int x2, int y2) const;
    // The image pixels of a logical rectangle, clipped to the image.
    QRect ImageRect(const QRect &logical) const;
    int ImageCoordinate(int logical) const;

    int width_ = 0;
    int height_ = 0;
    qreal ratio_ = 1;
    QImage image_;
    QColor penColor_ = Qt::black;
    int penWidth_ = 1;
    QColor brushColor_ = Qt::white;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    QFont font_;
    QColor fontColor_ = Qt::black;
    TextBackground textBackground_ = TextBackground::Opaque;
    QPoint penPos_;
};
