// The plot: rings round the reference point, a mark per solution, grey by
// how often a spot was hit, the newest in red, and the offsets it shows.

#include "visual_form.h"
#include "visual_palette.h"
#include "visual_logo.h"

#include <cmath>
#include <cstdio>

using namespace visual;

float TVisualForm::RadiusTable(int index)
{
    static constexpr double Decades[] = {0.01, 0.1, 1, 10, 100, 1000, 10000};
    index = std::clamp(index, 0, RadiusCount - 1);
    return float((index % 9 + 1) * Decades[index / 9]);
}

// The general format with at most five significant digits; six-digit
// numbers take the C library's exponent form.
QString TVisualForm::RingLabel(double metres)
{
    char text[64];
    std::snprintf(text, sizeof text, " %.5gm ", metres);
    return Latin1(text);
}

void TVisualForm::ResetPlot()
{
    OffscreenBitmap &p = plotPicture_;
    const int w = p.Width();
    const int h = p.Height();
    p.CopyFrom(VisualLogo(p.PixelRatio()), 0, 0);
    p.SetBrushStyle(OffscreenBitmap::BrushStyle::Solid);
    p.SetBrushColor(Qt::black);
    p.SetPenColor(Olive);
    p.MoveTo(0, h / 2);
    p.LineTo(w, h / 2);
    p.MoveTo(w / 2, 0);
    p.LineTo(w / 2, h);
    p.SetBrushStyle(OffscreenBitmap::BrushStyle::Clear);
    p.Ellipse(0, 0, w, h);
    p.Ellipse(w / 6, h / 6, 5 * w / 6, 5 * h / 6);
    p.Ellipse(w / 3, h / 3, 2 * w / 3, 2 * h / 3);
    p.SetBrushStyle(OffscreenBitmap::BrushStyle::Solid);
    p.SetTextBackground(OffscreenBitmap::TextBackground::Opaque);
    DrawRingLabels();
    p.SetFontColor(Aqua);
    p.TextOut(w / 2 - 3, 0, "N");
    p.TextOut(w / 2 - 3, h - 14, "S");
    p.TextOut(1, h / 2 - 6, "W");
    p.TextOut(w - 8, h / 2 - 6, "E");
    ShowPicture(plotPicture_);
    previousMark_.reset();
    densityGrid_.fill(GridStart);
    emit PlotCleared();
}

void TVisualForm::DrawRingLabels()
{
    OffscreenBitmap &p = plotPicture_;
    const int w = p.Width();
    const int h = p.Height();
    p.SetBrushColor(Qt::black);
    p.SetFontColor(Lime);
    p.TextOut(2 * w / 3 - 10, h / 2 - 6, RingLabel(radius_));
    p.TextOut(5 * w / 6 - 10, h / 2 - 6, RingLabel(2.0 * radius_));
}

PlotPosition TVisualForm::PositionToPixel(double latitude, double longitude) const
{
    const int w = plotPicture_.Width();
    const int h = plotPicture_.Height();
    PlotPosition at;
    const LocalOffset offset = LocalOffsetFrom(session_.PlotCentre(), {latitude, longitude, 0});
    at.north = offset.north;
    at.east = offset.east;
    at.x = PixelOf(at.east * scale_ + w / 2);
    at.y = PixelOf(-at.north * scale_ + h / 2);
    return at;
}

void TVisualForm::DrawMark(int x, int y, bool red)
{
    const QPoint dot[] = {{x, y + 1},     {x + 1, y + 1}, {x - 1, y},     {x, y},     {x + 1, y},     {x + 2, y},
                          {x - 1, y - 1}, {x, y - 1},     {x + 1, y - 1}, {x + 2, y - 1}, {x, y - 2}, {x + 1, y - 2}};
    const int w = plotPicture_.Width();
    const int h = plotPicture_.Height();
    for (const QPoint &p : dot) {
        if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h)
            continue;
        if (red) {
            plotPicture_.SetPixel(p.x(), p.y(), Red);
            continue;
        }
        uint8_t &cell = densityGrid_[size_t(p.x()) * GridSize + size_t(p.y())];
        if (cell < 255)
            ++cell;
        plotPicture_.SetPixel(p.x(), p.y(), QColor(cell, cell, cell));
    }
}

void TVisualForm::PlotCurrentPoint()
{
    if (previousMark_)
        DrawMark(previousMark_->x(), previousMark_->y(), false);
    const HistoryPoint &current = session_.PlottedCurrent();
    const double referenceHeight = session_.PlotCentre().height;
    const PlotPosition at = PositionToPixel(current.latitude, current.longitude);
    DrawMark(at.x, at.y, true);
    previousMark_ = QPoint(at.x, at.y);
    offsets_ = {at.north, at.east, current.height - referenceHeight};
    // The ring labels and the offset labels are written at the next repaint,
    // before the picture is shown, so that marks never cover the labels.
    labelsStale_ = true;
    MarkDirty();

    // The profile shows heights: a point without one takes no part in it.
    if (!std::isnan(current.height))
        emit PointPlotted(referenceHeight - current.height);
}

void TVisualForm::PlotHistoryPoint(double latitude, double longitude)
{
    const PlotPosition at = PositionToPixel(latitude, longitude);
    DrawMark(at.x, at.y, false);
}

void TVisualForm::Plot(const Solution &solution)
{
    if (COGCheckBox->isChecked())
        course_ = float(solution.course);
    // Kilometres per hour for NMEA, where the binary protocols give metres per second.
    const bool binary = solution.source == SolutionSource::Binr || solution.source == SolutionSource::Binr2;
    if (SOGCheckBox->isChecked())
        speed_ = float(binary ? solution.speed : solution.speed * 3.6);
    if (session_.AddPoint(solution))
        PlotCurrentPoint();
}
