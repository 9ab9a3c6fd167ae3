#pragma once
// The colours, angles and pixel limits that the visual window's parts share.

#include <QChar>
#include <QColor>
#include <QString>

#include <algorithm>
#include <numbers>

namespace visual {

inline const QColor Olive(128, 128, 0);
inline const QColor Lime(0, 255, 0);
inline const QColor Aqua(0, 255, 255);
inline const QColor Red(255, 0, 0);
inline const QColor Green(0, 128, 0);
inline const QColor Silver(192, 192, 192);
inline const QColor Fuchsia(255, 0, 255);
inline const QColor Grey(128, 128, 128);
inline const QChar Degree(0xB0);

constexpr double Pi = std::numbers::pi;
constexpr double DegreesToRadians = Pi / 180;

// Pixels further off than this are far outside the picture; they are held
// here so that the conversion to int stays defined.
inline int PixelOf(double value) { return int(std::clamp(value, -1e6, 1e6)); }

// Circle centres further out than this can not touch the picture.
constexpr double FarOff = 1e6;

// A system's colours in the sky view and on its check box: bright while the
// sky is shown or the signal is strong, dim otherwise.
struct SystemColours {
    QColor bright, dim;
};
inline const SystemColours GpsColours{{0, 0, 255}, {0, 0, 127}};
inline const SystemColours GlonassColours{{255, 0, 0}, {127, 0, 0}};
inline const SystemColours SbasColours{{0, 127, 0}, {0, 63, 0}};
inline const SystemColours GllColours{{255, 127, 0}, {127, 63, 0}};
inline const SystemColours BeidouColours{{150, 0, 200}, {75, 0, 100}};
inline const SystemColours QzssColours{{0, 150, 150}, {0, 75, 75}};
inline const SystemColours NavicColours{{200, 0, 110}, {100, 0, 55}};

inline QString Latin1(const char *text) { return QString::fromLatin1(text); }

} // namespace visual
