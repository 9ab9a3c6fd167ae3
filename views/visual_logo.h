#pragma once
// The background of the visual plot: a dim emblem on black, dark enough for
// the grey and red marks to show. The clipboard report turns its dark red
// part light red.

#include <QImage>

// 295 x 295 logical pixels at `pixelRatio`, RGB32; drawn once for a ratio.
const QImage &VisualLogo(qreal pixelRatio = 1);

// The two dark reds of the emblem; inverted they are the light cyans that
// the report replaces.
inline constexpr QRgb LogoDarkRed = 0xFF3B0000;   // (59, 0, 0)
inline constexpr QRgb LogoDarkerRed = 0xFF390000; // (57, 0, 0)
