// The sky view: each satellite in view at its azimuth and elevation, in its
// system's colour, drawn over the plot.

#include "visual_form.h"
#include "visual_palette.h"
#include "satellite_mark.h"

#include <cmath>

using namespace visual;

// Starts from a new copy of the plot at each call, which removes the satellites drawn before and
// keeps the plot picture free of them. Later entries are drawn over earlier ones.
void TVisualForm::DrawSky()
{
    OffscreenBitmap &s = skyPicture_;
    const int w = s.Width();
    const int h = s.Height();
    s.CopyFrom(plotPicture_.Image(), 0, 0);
    s.SetBrushStyle(OffscreenBitmap::BrushStyle::Solid);
    s.SetBrushColor(Qt::black);
    s.SetPenColor(Olive);
    s.MoveTo(0, 0);
    s.LineTo(w, h);
    s.MoveTo(0, h);
    s.LineTo(w, 0);
    s.SetTextBackground(OffscreenBitmap::TextBackground::Opaque);
    s.SetFontColor(Fuchsia);
    // The labels run down the diagonal beside the circles they name. The plot's rings serve as
    // elevation circles: with a width of 360 the 60 degree ring has radius 60, and its label
    // starts at 132, 48 pixels from the centre on both axes.
    s.TextOut(w / 8, h / 8, QString("0") + Degree);
    s.TextOut(2 * w / 8 - 1, 2 * h / 8 - 1, QString("30") + Degree);
    s.TextOut(3 * w / 8 - 3, 3 * h / 8 - 3, QString("60") + Degree);
    const SkySnapshot &sky = state_.Sky();
    for (int k = 0; k < sky.count; ++k)
        if (sky.entries[k].system != SystemNone)
            DrawSatellite(sky.entries[k]);
}

// Elevation 90 is the centre, 0 the outer ring; north up, east right.
void TVisualForm::DrawSatellite(const SatelliteEntry &satellite)
{
    OffscreenBitmap &s = skyPicture_;
    const int w = s.Width();
    const int h = s.Height();
    const SystemColours *colours = nullptr;
    const QCheckBox *shown = nullptr;
    // Picks the colours and the check box together. An unlisted system returns here, so both
    // pointers are set below the switch.
    switch (satellite.system) {
    case SystemGps:
        colours = &GpsColours;
        shown = GPSCheckBox;
        break;
    case SystemGlonass:
        colours = &GlonassColours;
        shown = GLNCheckBox;
        break;
    case SystemSbas:
    case SystemQ:
        colours = &SbasColours;
        shown = SBASCheckBox;
        break;
    case SystemGll:
        colours = &GllColours;
        shown = GLLCheckBox;
        break;
    case SystemBeidou:
        colours = &BeidouColours;
        shown = BDSCheckBox;
        break;
    case SystemQzss:
        colours = &QzssColours;
        shown = QZSSCheckBox;
        break;
    case SystemNavic:
        colours = &NavicColours;
        shown = NavICCheckBox;
        break;
    default:
        return;
    }
    if (!shown->isChecked())
        return;

    // The radius falls evenly from w / 2 at elevation 0 to zero at 90. For w = 360 and elevation
    // 30: 60 * 360 / 2 = 10800, and 10800 / 90 = 120. The product is formed in 64 bits.
    const int64_t ring = (int64_t(90) - satellite.elevation) * w / 2;
    const float r = float(double(ring) / 90);
    // sin(180 - a) equals sin(a) and cos(a + 180) equals -cos(a), which suits y growing downwards.
    // With radius 120 in a 360 square, azimuth 90 gives (300, 180) and azimuth 0 gives (180, 60).
    const double fx = std::sin((180.0 - satellite.azimuth) * DegreesToRadians) * r + w / 2;
    const double fy = std::cos((satellite.azimuth + 180.0) * DegreesToRadians) * r + h / 2;
    // Written as a negation so that NaN is turned away too. It must precede the casts, as
    // converting a double outside int's range is undefined.
    if (!(std::abs(fx) < FarOff && std::abs(fy) < FarOff))
        return;
    const int x = int(fx);
    const int y = int(fy);

    const bool weak = satellite.snr < 2;
    const QColor colour = weak ? colours->dim : colours->bright;
    // The outline tells use and the fill tells signal, so a weak satellite that is used gets a dim
    // disc with a white edge.
    s.SetPenColor(satellite.used ? QColor(Qt::white) : colour);
    s.SetBrushColor(colour);
    s.Ellipse(x - 12, y - 12, x + 12, y + 12);

    s.SetFontColor(weak ? Grey : QColor(Qt::white));
    const QString mark = SatelliteMark(satellite.system, satellite.number);
    s.TextOut(x - s.TextExtent(mark).width() / 2, y - 7, mark);
}
