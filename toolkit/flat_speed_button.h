#pragma once
// A flat button with a small picture and a hint: it shows a frame only
// under the mouse and takes no keyboard focus. Qt derives the disabled
// look from the picture.

#include <QSize>
#include <QString>
#include <QToolButton>

#include <functional>

class QPainter;
class QPixmap;

class FlatSpeedButton : public QToolButton {
    Q_OBJECT
public:
    // Draws the picture into a transparent box of the glyph size.
    using GlyphPainter = std::function<void(QPainter &painter, const QRect &box)>;

    static constexpr QSize DefaultSize{23, 22};
    static constexpr QSize DefaultGlyphSize{16, 16};

    explicit FlatSpeedButton(const QString &hint, QWidget *parent = nullptr);

    // Painted once, without antialiasing, at the button's pixel ratio.
    void SetGlyph(const GlyphPainter &paint, QSize glyphSize = DefaultGlyphSize);
    // Shown at the picture's own pixel ratio.
    void SetPicture(const QPixmap &picture);
    QString Hint() const { return toolTip(); }
};
