#include "visual_form.h"

#include "main_form.h"
#include "profile_form.h"
#include "satellites_form.h"
#include "snr_form.h"

#include <QShowEvent>

#include <cmath>

namespace {

const QColor Olive(128, 128, 0);
const QColor Aqua(0, 255, 255);
const QColor Fuchsia(255, 0, 255);
const QColor Grey(128, 128, 128);
const QChar Degree(0xB0);

constexpr double DegreesToRadians = 3.14159265358979323846 / 180;

// Circle centres further out than this can not touch the picture.
constexpr double FarOff = 1e6;

struct SystemColours {
    QColor bright, dim;
};

const SystemColours GpsColours{{0, 0, 255}, {0, 0, 127}};
const SystemColours GlonassColours{{255, 0, 0}, {127, 0, 0}};
const SystemColours SbasColours{{0, 127, 0}, {0, 63, 0}};
const SystemColours GllColours{{255, 127, 0}, {127, 63, 0}};

QCheckBox *MakeCheckBox(QWidget *parent, const QString &caption, const QRect &box)
{
    auto *check = new QCheckBox(caption, parent);
    check->setFont(ToolkitFont());
    check->setGeometry(box);
    return check;
}

void Colour(QWidget *widget, const QColor &background, const QColor &text)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), background);
    palette.setColor(widget->foregroundRole(), text);
    widget->setAutoFillBackground(true);
    widget->setPalette(palette);
}

} // namespace

TVisualForm::TVisualForm(Windows &windows, const Decoders &decoders)
    : ToolForm(QSize(415, 323)), windows_(windows), decoders_(decoders)
{
    MakeTitleStrip("VISUAL", QRect(4, 2, 407, 17));
    Image = new QLabel(this);
    Image->setGeometry(4, 24, 295, 295);
    Image->setCursor(Qt::CrossCursor);

    SatCaption = new QLabel("-----SAT", this);
    SatCaption->setFont(ToolkitFont());
    SatCaption->move(306, 262);
    SatCaption->adjustSize();
    SatCheckBox = MakeCheckBox(this, "VIEW---", QRect(352, 260, 58, 17));
    SatSystemPanel = new QWidget(this);
    SatSystemPanel->setGeometry(304, 279, 107, 40);
    GPSCheckBox = MakeCheckBox(SatSystemPanel, "GPS", QRect(2, 2, 51, 17));
    GLNCheckBox = MakeCheckBox(SatSystemPanel, "GLN", QRect(54, 2, 51, 17));
    SBASCheckBox = MakeCheckBox(SatSystemPanel, "SBAS", QRect(2, 21, 51, 17));
    GLLCheckBox = MakeCheckBox(SatSystemPanel, "GLL", QRect(54, 21, 51, 17));
    for (QCheckBox *box : {SatCheckBox, GPSCheckBox, GLNCheckBox, SBASCheckBox, GLLCheckBox}) {
        if (box != SatCheckBox)
            box->setChecked(true);
        connect(box, &QCheckBox::clicked, this, [this, box] { SatCheckBoxClick(box); });
    }
    SatSystemPanel->setEnabled(false);
    ColourSystemBoxes(false);

    plotPicture_.Resize(Image->width(), Image->height());
    skyPicture_.Resize(Image->width(), Image->height());
    for (OffscreenBitmap *picture : {&plotPicture_, &skyPicture_}) {
        picture->SetFont(ToolkitFont());
        picture->Fill(Qt::black);
    }
    ShowPicture(plotPicture_);
}

void TVisualForm::showEvent(QShowEvent *event)
{
    ToolForm::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TVisualForm::FormShow() { ResetPlot(); }

void TVisualForm::ShowPicture(const OffscreenBitmap &picture)
{
    Image->setPixmap(QPixmap::fromImage(picture.Image()));
    MarkDirty();
}

// Until the plot of solutions is drawn here, its picture is the dark
// background with the axes, the three rings and the compass letters, which
// the sky view uses as its horizon and elevation circles.
void TVisualForm::ResetPlot()
{
    OffscreenBitmap &p = plotPicture_;
    const int w = p.Width();
    const int h = p.Height();
    p.Fill(Qt::black);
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
    p.SetBrushColor(Qt::black);
    p.SetTextBackground(OffscreenBitmap::TextBackground::Opaque);
    p.SetFontColor(Aqua);
    p.TextOut(w / 2 - 3, 0, "N");
    p.TextOut(w / 2 - 3, h - 14, "S");
    p.TextOut(1, h / 2 - 6, "W");
    p.TextOut(w - 8, h / 2 - 6, "E");
    ShowPicture(plotPicture_);
    windows_.ProfileForm->DrawGrid();
    satellites_.count = 0;
}

void TVisualForm::ColourSystemBoxes(bool bright)
{
    if (boxesBright_ == int(bright))
        return;
    boxesBright_ = int(bright);
    const QColor text = bright ? QColor(Qt::white) : Grey;
    auto colour = [&](QCheckBox *box, const SystemColours &colours) {
        Colour(box, bright ? colours.bright : colours.dim, text);
    };
    colour(GPSCheckBox, GpsColours);
    colour(GLNCheckBox, GlonassColours);
    colour(SBASCheckBox, SbasColours);
    colour(GLLCheckBox, GllColours);
}

void TVisualForm::SatCheckBoxClick(QObject *)
{
    const bool sky = SatCheckBox->isChecked();
    SatSystemPanel->setEnabled(sky);
    ColourSystemBoxes(sky);
    if (sky)
        DrawSky();
    ShowPicture(sky ? skyPicture_ : plotPicture_);
}

UsedSatellitesView TVisualForm::UsedSatellites() const
{
    return windows_.SatellitesForm->UsedSatelliteList.View();
}

void TVisualForm::UpdateSatellitesGsv(const NmeaSentenceTable &sentence)
{
    const GsvTalker talker = GsvTalkerOf(sentence);
    const bool bars = windows_.MainForm->SNRCheckBox->isChecked();
    if (gsv_.FinishCycle(talker, satellites_, sky_, bars) && bars)
        windows_.SNRForm->RequestBars();
    gsv_.Take(sentence, talker, decoders_.nmea.GlgsvCount() != 0, satellites_, UsedSatellites());
}

void TVisualForm::UpdateSatellitesBinr()
{
    FillFromBinr(satellites_, decoders_.binr.SatelliteList(), UsedSatellites());
    if (windows_.MainForm->SNRCheckBox->isChecked())
        windows_.SNRForm->RequestBars();
    sky_ = satellites_;
}

void TVisualForm::UpdateSatellitesBinr2()
{
    FillFromBinr2(satellites_, decoders_.binr2.SatelliteList(), UsedSatellites());
    if (windows_.MainForm->SNRCheckBox->isChecked())
        windows_.SNRForm->RequestBars();
    sky_ = satellites_;
}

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
    s.TextOut(w / 8, h / 8, QString("0") + Degree);
    s.TextOut(2 * w / 8 - 1, 2 * h / 8 - 1, QString("30") + Degree);
    s.TextOut(3 * w / 8 - 3, 3 * h / 8 - 3, QString("60") + Degree);
    for (int k = 0; k < sky_.count; ++k)
        if (sky_.entries[k].system != SystemNone)
            DrawSatellite(sky_.entries[k]);
}

// Elevation 90 is the centre, 0 the outer ring; north up, east right.
void TVisualForm::DrawSatellite(const SatelliteEntry &satellite)
{
    OffscreenBitmap &s = skyPicture_;
    const int w = s.Width();
    const int h = s.Height();
    const SystemColours *colours = nullptr;
    const QCheckBox *shown = nullptr;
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
    default:
        return;
    }
    if (!shown->isChecked())
        return;

    const int64_t ring = (int64_t(90) - satellite.elevation) * w / 2;
    const float r = float(double(ring) / 90);
    const double fx = std::sin((180.0 - satellite.azimuth) * DegreesToRadians) * r + w / 2;
    const double fy = std::cos((satellite.azimuth + 180.0) * DegreesToRadians) * r + h / 2;
    if (!(std::abs(fx) < FarOff && std::abs(fy) < FarOff))
        return;
    const int x = int(fx);
    const int y = int(fy);

    const bool weak = satellite.snr < 2;
    const QColor colour = weak ? colours->dim : colours->bright;
    s.SetPenColor(satellite.used ? QColor(Qt::white) : colour);
    s.SetBrushColor(colour);
    s.Ellipse(x - 12, y - 12, x + 12, y + 12);

    s.SetFontColor(weak ? Grey : QColor(Qt::white));
    const QString number = QString::number(satellite.number);
    if (satellite.system == SystemGll && satellite.number == 51)
        s.TextOut(x - 7, y - 7, "GA");
    else if (satellite.system == SystemGll && satellite.number == 52)
        s.TextOut(x - 7, y - 7, "GB");
    else if (satellite.system == SystemSbas)
        s.TextOut(x - 9, y - 7, number);
    else if (satellite.system == SystemQ)
        s.TextOut(x - 9, y - 7, "Q" + number);
    else
        s.TextOut(x - 6, y - 7, number);
}
