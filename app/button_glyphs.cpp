/*
 * Draws the button pictures with QPainter and builds buttons that carry them. GlyphPixmap sets up
 * a transparent pixmap with a black pen and brush, and the switch then draws one shape from the
 * logical width and height, changing pen or brush where the shape needs it. MakeGlyphButton fixes
 * the geometry and asks for a pixmap to fit it.
 */
#include "button_glyphs.h"

#include <QPainter>
#include <QPainterPath>

QPixmap GlyphPixmap(Glyph glyph, QSize size, qreal pixelRatio)
{
    // The pixmap holds screen pixels, but with its ratio set the painter works in logical ones: 20
    // by 20 at ratio 1.5 stores 30 by 30, while w and h stay 20.
    QPixmap pixmap(size * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    // A new pixmap's contents are undefined, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    const QColor ink(0, 0, 0);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(ink);
    auto triangle = [&](qreal x0, qreal x1) {
        QPainterPath path;
        path.moveTo(x0, h * 0.2);
        path.lineTo(x1, h / 2);
        path.lineTo(x0, h * 0.8);
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (glyph) {
    case Glyph::Title:
        p.setBrush(QColor(0, 0, 160));
        p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
        p.setPen(QPen(Qt::white, 1.5));
        p.drawLine(QPointF(w / 2, 3), QPointF(w / 2, h - 3));
        p.drawLine(QPointF(3, h / 2), QPointF(w - 3, h / 2));
        break;
    case Glyph::Minimize: p.drawLine(QPointF(w * 0.25, h * 0.75), QPointF(w * 0.75, h * 0.75)); break;
    case Glyph::Close:
        p.drawLine(QPointF(w * 0.25, h * 0.25), QPointF(w * 0.75, h * 0.75));
        p.drawLine(QPointF(w * 0.75, h * 0.25), QPointF(w * 0.25, h * 0.75));
        break;
    case Glyph::Synchro: {
        // An open path would still be filled as if closed, so the brush is taken away to leave the
        // line alone.
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(w * 0.15, h * 0.7);
        path.lineTo(w * 0.15, h * 0.3);
        path.lineTo(w * 0.5, h * 0.3);
        path.lineTo(w * 0.5, h * 0.7);
        path.lineTo(w * 0.85, h * 0.7);
        path.lineTo(w * 0.85, h * 0.3);
        p.drawPath(path);
        break;
    }
    case Glyph::Eject:
        p.drawPolygon(QPolygonF({QPointF(w * 0.2, h * 0.55), QPointF(w * 0.5, h * 0.2), QPointF(w * 0.8, h * 0.55)}));
        p.drawRect(QRectF(w * 0.2, h * 0.65, w * 0.6, h * 0.12));
        break;
    case Glyph::Play: triangle(w * 0.3, w * 0.75); break;
    case Glyph::Rewind:
        triangle(w * 0.15, w * 0.5);
        triangle(w * 0.5, w * 0.85);
        break;
    case Glyph::Pause:
        p.drawRect(QRectF(w * 0.25, h * 0.22, w * 0.15, h * 0.56));
        p.drawRect(QRectF(w * 0.6, h * 0.22, w * 0.15, h * 0.56));
        break;
    case Glyph::Stop: p.drawRect(QRectF(w * 0.28, h * 0.25, w * 0.44, h * 0.5)); break;
    case Glyph::Record:
        p.setBrush(QColor(200, 0, 0));
        // Without a pen the disc gets no black rim.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(w * 0.25, h * 0.25, w * 0.5, h * 0.5));
        break;
    case Glyph::Clock:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(w * 0.2, h * 0.15, w * 0.6, h * 0.7));
        p.drawLine(QPointF(w / 2, h / 2), QPointF(w / 2, h * 0.28));
        p.drawLine(QPointF(w / 2, h / 2), QPointF(w * 0.65, h / 2));
        break;
    case Glyph::Sound: {
        QPainterPath path;
        path.moveTo(w * 0.15, h * 0.4);
        path.lineTo(w * 0.3, h * 0.4);
        path.lineTo(w * 0.5, h * 0.2);
        path.lineTo(w * 0.5, h * 0.8);
        path.lineTo(w * 0.3, h * 0.6);
        path.lineTo(w * 0.15, h * 0.6);
        path.closeSubpath();
        p.drawPath(path);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // from -60 over 120 degrees, the arc bulges to the right.
        p.drawArc(QRectF(w * 0.45, h * 0.3, w * 0.3, h * 0.4), -60 * 16, 120 * 16);
        break;
    }
    case Glyph::Corrections: {
        // A mast sending waves to both sides.
        p.drawLine(QPointF(w * 0.5, h * 0.35), QPointF(w * 0.5, h * 0.9));
        p.drawLine(QPointF(w * 0.35, h * 0.9), QPointF(w * 0.65, h * 0.9));
        p.setBrush(Qt::NoBrush);
        // Both radii centre on the mast's top at (0.5, 0.35): with w = 20, r = 0.12 gives a box
        // from x = 7.6, 4.8 wide. The arcs span 135 to 225 degrees on the left and -45 to 45 on
        // the right.
        for (const double r : {0.12, 0.25}) {
            const QRectF arc(w * (0.5 - r), h * (0.35 - r), w * 2 * r, h * 2 * r);
            p.drawArc(arc, 135 * 16, 90 * 16);
            p.drawArc(arc, -45 * 16, 90 * 16);
        }
        break;
    }
    }
    return pixmap;
}

FlatSpeedButton *MakeGlyphButton(QWidget *parent, Glyph glyph, const QString &hint, QRect geometry)
{
    auto *button = new FlatSpeedButton(hint, parent);
    button->setGeometry(geometry);
    // The picture is four logical pixels smaller than the button each way, 20 by 18 for 24 by 22,
    // and is drawn for the ratio the button reports at this moment.
    button->SetPicture(GlyphPixmap(glyph, geometry.size() - QSize(4, 4), button->devicePixelRatioF()));
    return button;
}
