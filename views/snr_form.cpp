#include "snr_form.h"

#include "satellite_table.h"
#include "toolkit_font.h"

#include <QShowEvent>

#include <algorithm>
#include <cstdint>

namespace {

// The base line of the bars lies 15 pixels above the picture's bottom; a
// bar grows from it by c / 40 pixels per dB above 10 dB.
int BaseLine(int height) { return height - 15; }

QLabel *MakeScaleLabel(QWidget *parent, const QString &text, QPoint at)
{
    auto *label = new QLabel(text, parent);
    label->setFont(ToolkitFont());
    label->move(at);
    label->adjustSize();
    return label;
}

} // namespace

TSNRForm::TSNRForm(const ReceiverState &state) : ToolForm(QSize(836, 94)), state_(state)
{
    MakeTitleStrip("SIGNAL-NOISE RATIO", QRect(2, 2, 831, 17));
    SNRImage = new QLabel(this);
    SNRImage->setGeometry(32, 24, 801, 65);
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
    const int c = BaseLine(picture_.Height());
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

void TSNRForm::DrawBar(int index, int snr, int system, int number)
{
    const int h = picture_.Height();
    const int c = BaseLine(h);
    const int left = 25 * index + 15;
    switch (system) {
    case SystemGps:
        picture_.SetBrushColor(QColor(0, 0, 255));
        break;
    case SystemGlonass:
        picture_.SetBrushColor(QColor(255, 0, 0));
        break;
    case SystemSbas:
    case SystemQ:
        picture_.SetBrushColor(QColor(0, 128, 0));
        break;
    case SystemGll:
        picture_.SetBrushColor(QColor(255, 127, 0));
        break;
    default:
        break;
    }
    picture_.SetTextBackground(OffscreenBitmap::TextBackground::Opaque);
    if (snr >= 10) {
        // The pen takes the brush colour, so the box is all fill.
        picture_.SetPenColor(picture_.BrushColor());
        const int64_t top = c - ((int64_t(snr) - 10) * c) / 40;
        picture_.Rectangle(left, int(std::max<int64_t>(top, -1)), left + 20, c);
        picture_.SetFont(ToolkitFont(false));
        picture_.SetFontColor(Qt::white);
        picture_.TextOut(25 * index + 18, h - 28, QString::number(snr));
    }
    picture_.SetFont(ToolkitFont(true));
    picture_.SetFontColor(Qt::black);
    picture_.SetBrushColor(ButtonFace());
    QString label = QString::number(number);
    if (system == SystemGll && number == 51)
        label = "GA";
    else if (system == SystemGll && number == 52)
        label = "GB";
    else if (system == SystemQ)
        label = "Q" + label;
    picture_.TextOut(25 * index + 16, h - 12, label);
    picture_.SetFont(ToolkitFont(false));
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
    // The last complete table: a GSV cycle under way is not shown half.
    const SkySnapshot &table = state_.Sky();
    int bar = 0;
    for (int k = 0; k < table.count; ++k) {
        const SatelliteEntry &e = table.entries[k];
        if (e.system == SystemNone)
            continue;
        DrawBar(bar, e.snr, e.system, e.number);
        ++bar;
    }
    ShowPicture();
}
