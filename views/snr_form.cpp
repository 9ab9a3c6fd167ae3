#include "snr_form.h"

#include "gnss_signals.h"
#include "satellite_mark.h"
#include "satellite_table.h"
#include "sky_signals.h"
#include "toolkit_font.h"
#include "visual_palette.h"

#include <QShowEvent>

#include <algorithm>
#include <cstdint>

namespace {

// The bars stand on a base line 50 pixels down the picture and grow by
// 50 / 40 pixels per dB above 10 dB: 10 dB at the base line, 50 dB at the
// top. Under it the satellites' marks, then the signals' names.
constexpr int BaseLine = 50;
constexpr int RatioRow = BaseLine - 13;
constexpr int MarkRow = BaseLine + 3;
constexpr int NameRow = BaseLine + 15;
constexpr int PictureHeight = NameRow + 12;
constexpr int FirstBar = 15;

// While every satellite fits, a bar is 20 pixels wide and the satellites 5
// pixels apart (with one signal each, bar i spans 25i + 15 to 25i + 34);
// otherwise narrower bars, the satellites 3 pixels apart, so that every
// satellite in view has its bars. A satellite's own bars lie 1 pixel apart.
constexpr int WideBar = 20;
constexpr int WideGap = 5;
constexpr int NarrowGap = 3;
constexpr int SignalGap = 1;

QLabel *MakeScaleLabel(QWidget *parent, const QString &text, QPoint at)
{
    auto *label = new QLabel(text, parent);
    label->setFont(ToolkitFont());
    label->move(at);
    label->adjustSize();
    return label;
}

// The colour of a system's bars; an invalid colour for a system without one.
QColor BarColour(uint8_t system)
{
    switch (system) {
    case SystemGps:
        return QColor(0, 0, 255);
    case SystemGlonass:
        return QColor(255, 0, 0);
    case SystemSbas:
    case SystemQ:
        return QColor(0, 128, 0);
    case SystemGll:
        return QColor(255, 127, 0);
    case SystemBeidou:
        return visual::BeidouColours.bright;
    case SystemQzss:
        return visual::QzssColours.bright;
    case SystemNavic:
        return visual::NavicColours.bright;
    default:
        return QColor();
    }
}

// A system's first signal in its colour, the second paler, the others
// paler still.
QColor Tint(const QColor &colour, int rank)
{
    if (rank == 0 || !colour.isValid())
        return colour;
    const int white = rank == 1 ? 50 : 72; // per cent
    auto mix = [white](int c) { return (c * (100 - white) + 255 * white) / 100; };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

// Where the bars go. Every satellite has a place for as many bars as the
// system with the most signals has signals (at most MaxSignals), each
// signal at its rank: a satellite without the second signal shows the gap
// where it would be.
struct BarLayout {
    int places = 1;
    int barWidth = WideBar;
    int gap = WideGap; // between satellites

    int GroupWidth() const { return places * barWidth + (places - 1) * SignalGap; }
};

BarLayout LayoutOf(const SkySnapshot &sky, const SkySignals &skySignals, int room)
{
    BarLayout layout;
    int satellites = 0;
    for (int k = 0; k < sky.count; ++k)
        if (sky.entries[k].system != SystemNone) {
            ++satellites;
            layout.places = std::max(layout.places, skySignals.Count(sky.entries[k].system));
        }
    layout.places = std::min(layout.places, int(SatelliteEntry::MaxSignals));
    if (satellites == 0)
        return layout;
    const int bars = satellites * layout.places;
    auto widthOf = [&](int bar, int gap) { return bars * bar + (bars - satellites) * SignalGap + (satellites - 1) * gap; };
    if (widthOf(WideBar, WideGap) > room) {
        layout.gap = NarrowGap;
        layout.barWidth = std::clamp((room - widthOf(0, NarrowGap)) / bars, 1, WideBar);
    }
    return layout;
}

// The bars of one satellite from x = left, each with its ratio in its foot
// where that fits.
void DrawSatellite(OffscreenBitmap &picture, const SatelliteEntry &e, int left, const BarLayout &layout,
                   const SkySignals &skySignals, const QColor &face)
{
    const QColor colour = BarColour(e.system);
    picture.SetFont(ToolkitFont(false));
    for (int s = 0; s < e.signalCount; ++s) {
        const SatelliteSignal &signal = e.signalLevels[s];
        const int rank = skySignals.Rank(e.system, signal.id);
        if (signal.snr < 10 || rank >= layout.places)
            continue;
        const QColor fill = colour.isValid() ? Tint(colour, rank) : face;
        const int x = left + rank * (layout.barWidth + SignalGap);
        // The pen takes the brush colour, so the box is all fill.
        picture.SetBrushColor(fill);
        picture.SetPenColor(fill);
        const int64_t top = BaseLine - ((int64_t(signal.snr) - 10) * BaseLine) / 40;
        picture.Rectangle(x, int(std::max<int64_t>(top, -1)), x + layout.barWidth, BaseLine);
        const QString ratio = QString::number(signal.snr);
        const int ratioWidth = picture.TextExtent(ratio).width();
        if (ratioWidth <= layout.barWidth - 2) {
            picture.SetFontColor(rank == 0 ? QColor(Qt::white) : QColor(Qt::black));
            picture.TextOut(x + (layout.barWidth - ratioWidth + 1) / 2, RatioRow, ratio);
        }
    }
}

// The names of the signals, each after a swatch of its bars' colour, system
// by system in the order of their codes, as the bars go.
void DrawSignalNames(OffscreenBitmap &picture, const SkySignals &skySignals, const QColor &face)
{
    picture.SetFont(ToolkitFont(false));
    picture.SetFontColor(Qt::black);
    int x = FirstBar;
    for (int bit = 0; bit < 8; ++bit) {
        const uint8_t system = uint8_t(1u << bit);
        for (int rank = 0; rank < skySignals.Count(system); ++rank) {
            const QString name = QString::fromLatin1(SignalName(system, skySignals.Signal(system, rank)));
            if (name.isEmpty())
                continue;
            const QColor swatch = Tint(BarColour(system), rank);
            picture.SetBrushColor(swatch);
            picture.SetPenColor(swatch);
            picture.Rectangle(x, NameRow + 2, x + 9, NameRow + 11);
            picture.SetBrushColor(face);
            picture.TextOut(x + 11, NameRow, name);
            x += 11 + picture.TextExtent(name).width() + 8;
        }
    }
}

} // namespace

TSNRForm::TSNRForm(const ReceiverState &state) : ToolForm(QSize(836, 24 + PictureHeight + 5)), state_(state)
{
    MakeTitleStrip("SIGNAL-NOISE RATIO", QRect(2, 2, 831, 17));
    SNRImage = new QLabel(this);
    SNRImage->setGeometry(32, 24, 801, PictureHeight);
    Label1 = MakeScaleLabel(this, "40 dB", QPoint(4, 29));
    Label2 = MakeScaleLabel(this, "20 dB", QPoint(4, 55));
    picture_.SetPixelRatio(devicePixelRatioF());
    picture_.Resize(SNRImage->width(), SNRImage->height());
    picture_.SetFont(ToolkitFont());
    picture_.Fill(ButtonFace());
    ShowPicture();
}

QColor TSNRForm::ButtonFace() const { return palette().color(QPalette::Button); }

void TSNRForm::showEvent(QShowEvent *event)
{
    ToolForm::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TSNRForm::FormShow() { DrawGrid(); }

void TSNRForm::ShowPicture()
{
    SNRImage->setPixmap(QPixmap::fromImage(picture_.Image()));
    MarkDirty();
}

void TSNRForm::DrawGrid()
{
    const int w = picture_.Width();
    const int c = BaseLine;
    picture_.Fill(ButtonFace());
    picture_.SetBrushColor(ButtonFace());
    picture_.SetPenColor(Qt::black);
    picture_.MoveTo(5, 0);
    picture_.LineTo(5, c);
    picture_.LineTo(w, c);
    for (int quarter = 1; quarter <= 3; ++quarter) {
        picture_.MoveTo(5, quarter * c / 4);
        picture_.LineTo(w, quarter * c / 4);
    }
    ShowPicture();
}

void TSNRForm::RequestBars()
{
    barsRequested_ = true;
    MarkDirty();
}

void TSNRForm::Compose()
{
    if (barsRequested_)
        DrawBars();
}

void TSNRForm::DrawBars()
{
    barsRequested_ = false;
    DrawGrid();
    const SkySnapshot &sky = state_.Sky();
    const SkySignals skySignals(sky);
    const BarLayout layout = LayoutOf(sky, skySignals, picture_.Width() - FirstBar);
    const QColor face = ButtonFace();
    picture_.SetTextBackground(OffscreenBitmap::TextBackground::Opaque);
    int left = FirstBar;
    uint8_t lastSystem = SystemNone;
    for (int k = 0; k < sky.count; ++k) {
        const SatelliteEntry &e = sky.entries[k];
        if (e.system == SystemNone)
            continue;
        DrawSatellite(picture_, e, left, layout, skySignals, face);
        // Centred under its place: the mark of the first satellite of each
        // system, the numbers of the others (the colour goes on telling the
        // system); the number alone where the mark is too wide.
        picture_.SetFont(ToolkitFont(true));
        picture_.SetFontColor(Qt::black);
        picture_.SetBrushColor(face);
        const QString number = SatelliteNumber(e.system, e.number);
        QString mark = e.system != lastSystem ? SatelliteMark(e.system, e.number) : number;
        lastSystem = e.system;
        const int room = layout.GroupWidth() + layout.gap;
        if (picture_.TextExtent(mark).width() > room)
            mark = number;
        const int markWidth = picture_.TextExtent(mark).width();
        if (markWidth <= room)
            picture_.TextOut(left + (layout.GroupWidth() - markWidth + 1) / 2, MarkRow, mark);
        left += room;
    }
    DrawSignalNames(picture_, skySignals, face);
    ShowPicture();
}
