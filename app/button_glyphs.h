#pragma once
// The pictures of the main window's buttons, drawn rather than loaded.

#include "flat_speed_button.h"

#include <QPixmap>

enum class Glyph { Title, Minimize, Close, Synchro, Eject, Play, Rewind, Pause, Stop, Record, Clock, Sound, Corrections };

// `size` in logical pixels, drawn at `pixelRatio` screen pixels to one.
QPixmap GlyphPixmap(Glyph glyph, QSize size, qreal pixelRatio);
FlatSpeedButton *MakeGlyphButton(QWidget *parent, Glyph glyph, const QString &hint, QRect geometry);
