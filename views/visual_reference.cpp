// The plot's reference point: typed into the edits, set to the newest
// solution or the mean, or to a double-clicked point; any change redraws.

#include "visual_form.h"
#include "visual_palette.h"
#include "nmea_fields.h"

#include <cmath>
#include <cstdio>
#include <optional>

using namespace visual;

namespace {

// dd\xB0mm.mmmmmH of the angle's magnitude, with `degreeDigits` degree digits.
QString AngleText(double radians, int degreeDigits, char positive, char negative)
{
    const double deg = std::abs(radians * 180 * (1 / Pi));
    const int d = int(deg + 1e-10);
    const double minutes = (deg - d) * 60;
    char text[80];
    std::snprintf(text, sizeof text, degreeDigits == 2 ? "%02d\xB0%08.5lf%c" : "%03d\xB0%08.5lf%c", d, minutes,
                  radians >= 0 ? positive : negative);
    return Latin1(text);
}

// A reference angle typed as dd\xB0mm.mmmmmH (latitude) or ddd\xB0mm.mmmmmH:
// every position filled, the hemisphere one of the two letters, minutes
// below 60 and degrees within the limit, exactly the limit only with zero
// minutes.
std::optional<double> ReadReferenceAngle(const QString &shown, int degreeDigits, int limit, char positive,
                                         char negative)
{
    const QByteArray text = shown.toLatin1();
    const qsizetype n = text.size();
    if (n < 2 || text.left(n - 1).contains(' '))
        return std::nullopt;
    const char hemisphere = text[n - 1];
    if (hemisphere != positive && hemisphere != negative)
        return std::nullopt;
    const std::string_view view(text.constData(), size_t(n));
    const float minutes = float(LeadingDecimal(view.substr(size_t(degreeDigits) + 1)));
    const int32_t degrees = LeadingInteger(view);
    if (!(minutes <= 59.99999f) || degrees > limit || (degrees == limit && minutes != 0))
        return std::nullopt;
    const double radians = (degrees + minutes * (1.0 / 60)) * Pi * (1.0 / 180);
    return hemisphere == negative ? -radians : radians;
}

} // namespace

// The edits show the reference rounded to a hundred-thousandth of a minute
// (about 2 cm); the reference itself keeps its full value, so that a value
// loaded from the settings file or taken from a solution does not move.
void TVisualForm::ShowReference()
{
    const QSignalBlocker lat(LatEdit), lon(LonEdit), alt(AltEdit);
    const ReferencePoint &reference = session_.Reference();
    LatEdit->setText(AngleText(reference.latitude, 2, 'N', 'S'));
    LonEdit->setText(AngleText(reference.longitude, 3, 'E', 'W'));
    AltEdit->setText(ReferenceHeightText());
    for (MaskedEdit *edit : {LatEdit, LonEdit})
        edit->SetTextColour(Qt::black);
}

QString TVisualForm::ReferenceHeightText() const
{
    char height[64];
    std::snprintf(height, sizeof height, "%08.2lf", session_.Reference().height);
    return Latin1(height);
}

void TVisualForm::LatEditChange(QObject *)
{
    LatEdit->SetTextColour(Qt::black);
    const std::optional<double> b = ReadReferenceAngle(LatEdit->Text(), 2, 90, 'N', 'S');
    if (!b) {
        LatEdit->SetTextColour(Red);
        return;
    }
    ReferencePoint reference = session_.Reference();
    reference.latitude = *b;
    TypeReference(reference, true);
}

void TVisualForm::LonEditChange(QObject *)
{
    LonEdit->SetTextColour(Qt::black);
    const std::optional<double> l = ReadReferenceAngle(LonEdit->Text(), 3, 180, 'E', 'W');
    if (!l) {
        LonEdit->SetTextColour(Red);
        return;
    }
    ReferencePoint reference = session_.Reference();
    reference.longitude = *l;
    TypeReference(reference, true);
}

void TVisualForm::AltEditChange(QObject *)
{
    const QByteArray text = AltEdit->Text().trimmed().toLatin1();
    ReferencePoint reference = session_.Reference();
    reference.height = LeadingDecimal(std::string_view(text.constData(), size_t(text.size())));
    TypeReference(reference, false);
}

void TVisualForm::TypeReference(const ReferencePoint &point, bool redraw)
{
    typing_ = true;
    session_.SetReference(point);
    typing_ = false;
    if (redraw)
        Redraw();
}

void TVisualForm::Redraw()
{
    ResetPlot();
    StartReplot();
}

void TVisualForm::RUpDownClick(QObject *, UpDownButton button)
{
    RUpDown->SetPosition(RUpDown->Position() + (button == UpDownButton::Up ? 1 : -1));
    session_.SetRadiusStep(RUpDown->Position());
    TakeRadius();
    Redraw();
}

void TVisualForm::SetCurrentButtonClick(QObject *)
{
    // A point without a height keeps the reference's.
    const HistoryPoint &current = session_.Current();
    session_.SetReference({current.latitude, current.longitude,
                           std::isnan(current.height) ? session_.Reference().height : current.height});
    Redraw();
}

void TVisualForm::SetStatisticButtonClick(QObject *)
{
    const PositionFigures &mean = session_.Tracker().Figures();
    session_.SetReference({mean.meanLatitude, mean.meanLongitude,
                           mean.heightCount != 0 ? mean.meanHeight : session_.Reference().height});
    Redraw();
}

void TVisualForm::ImageMouseDown(QPoint at) { clickPoint_ = at; }

void TVisualForm::ImageDblClick(QObject *)
{
    const int w = Image->width();
    const int h = Image->height();
    const float metresPerPixel = float(radius_ / (w * (1.0f / 6)));
    ReferencePoint reference = session_.Reference();
    const GeodeticPoint centre = PointAtOffset(reference, metresPerPixel * double(h / 2 - clickPoint_.y()),
                                               metresPerPixel * double(clickPoint_.x() - w / 2));
    reference.latitude = centre.latitude;
    reference.longitude = centre.longitude;
    session_.SetReference(reference);
    Redraw();
}

void TVisualForm::ClearButtonClick(QObject *)
{
    ResetPlot();
    session_.ClearHistory();
}
