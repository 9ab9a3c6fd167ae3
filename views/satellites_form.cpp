#include "satellites_form.h"

#include "fitted_label.h"
#include "toolkit_font.h"

#include <QLabel>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

const QColor Black(0, 0, 0), Red(255, 0, 0);
// A disabled status word is drawn grey, as the toolkit greys disabled text.
const QColor Grey(128, 128, 128);

// The toolkit font in its condensed face: the toolkit's sans serif is wider
// than the design's, and at full width the values that grow to the left
// would run into their captions ("Status:3D diff"). Condensed, the start
// texts keep within their designed widths.
QFont LabelFont(bool bold)
{
    QFont font = ToolkitFont(bold);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

FittedLabel *MakeLabel(QWidget *parent, const char *name, const char *text, int x, int y, bool bold,
                       const QColor &colour = Black)
{
    auto *label = new FittedLabel(parent, LabelFont(bold), Qt::AlignLeft);
    label->setObjectName(name);
    label->move(x, y);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Grey);
    label->setPalette(palette);
    label->SetText(QString::fromLatin1(text));
    return label;
}

// The satellite numbers of one row: "%02d " each, with room for 99
// characters. A number that does not fit whole is left out, and so is every
// number after it, so the row shows the first satellites in their order.
class SatelliteText {
public:
    static constexpr int Room = 99;

    void Append(int number)
    {
        if (full_)
            return;
        char piece[16];
        const int n = std::snprintf(piece, sizeof piece, "%02d ", number);
        if (n < 0 || length_ + n > Room) {
            full_ = true;
            return;
        }
        std::memcpy(text_ + length_, piece, size_t(n));
        length_ += n;
    }

    QString Text() const { return QString::fromLatin1(text_, length_); }

private:
    char text_[Room + 1] = {};
    int length_ = 0;
    bool full_ = false;
};

} // namespace

TSatellitesForm::TSatellitesForm() : ToolForm(QSize(421, 83))
{
    // Shown with one ampersand: the design's "&&" is the escape for "&".
    StaticText1 = MakeTitleStrip("PVT STATUS & USED SATELLITES", QRect(2, 2, 416, 17));

    MakeLabel(this, "StatusCaption", "Status:", 8, 20, false);
    MakeLabel(this, "GPSCaption", "GPS:", 8, 32, false);
    MakeLabel(this, "GLNCaption", "GLN:", 8, 44, false);
    MakeLabel(this, "GLLCaption", "GLL:", 8, 56, false);
    MakeLabel(this, "BDSCaption", "BDS:", 8, 68, false);

    struct Word {
        FittedLabel **label;
        const char *name;
        const char *caption;
        int x;
    };
    const Word words[] = {
        {&obsLabel, "obsLabel", "obs", 44},        {&_2dLabel, "_2dLabel", "2d", 72},
        {&_1dLabel, "_1dLabel", "1d", 92},         {&rtcmLabel, "rtcmLabel", "rtcm", 112},
        {&raimLabel, "raimLabel", "raim", 140},    {&rsLabel, "rsLabel", "rs", 168},
        {&extLabel, "extLabel", "ext", 184},       {&anomLabel, "anomLabel", "anom", 206},
        {&gpsLabel, "gpsLabel", "gps", 240},       {&glnLabel, "glnLabel", "gln", 264},
        {&sbasLabel, "sbasLabel", "sbas", 286},    {&gllLabel, "gllLabel", "gll", 317},
        {&dsbasLabel, "dsbasLabel", "dsbas", 334}, {&rmsLabel, "rmsLabel", "rms", 372},
    };
    for (const Word &w : words) {
        *w.label = MakeLabel(this, w.name, w.caption, w.x, 20, true);
        (*w.label)->setEnabled(false);
    }

    // The red labels go first, so that the black ones lie above them.
    BadGPSnumLabel = MakeLabel(this, "BadGPSnumLabel", "", 48, 32, true, Red);
    BadGLNnumLabel = MakeLabel(this, "BadGLNnumLabel", "", 48, 44, true, Red);
    BadGLLnumLabel = MakeLabel(this, "BadGLLnumLabel", "", 52, 56, true, Red);
    GPSnumLabel = MakeLabel(this, "GPSnumLabel", "", 40, 32, true);
    GLNnumLabel = MakeLabel(this, "GLNnumLabel", "", 40, 44, true);
    GLLnumLabel = MakeLabel(this, "GLLnumLabel", "", 40, 56, true);
    // The binary protocols give no BeiDou satellites: no rejected ones either.
    BDSnumLabel = MakeLabel(this, "BDSnumLabel", "", 40, 68, true);
}

void TSatellitesForm::ClearStatus()
{
    pending_ = false;
    ShowStatusWords(0, 0);
    for (FittedLabel *row :
         {GPSnumLabel, BadGPSnumLabel, GLNnumLabel, BadGLNnumLabel, GLLnumLabel, BadGLLnumLabel, BDSnumLabel})
        row->SetText(QString());
    MarkDirty();
}

void TSatellitesForm::ShowStatusWords(uint8_t statusA, uint8_t statusB)
{
    QLabel *const byA[8] = {obsLabel, _2dLabel, _1dLabel, rtcmLabel, raimLabel, rsLabel, extLabel, anomLabel};
    for (int bit = 0; bit < 8; ++bit)
        byA[bit]->setEnabled(statusA & (1u << bit));
    // Bits 0 and 6 of byte B are not shown.
    QLabel *const byB[8] = {nullptr, gpsLabel, glnLabel, sbasLabel, gllLabel, dsbasLabel, nullptr, rmsLabel};
    for (int bit = 0; bit < 8; ++bit)
        if (byB[bit] != nullptr)
            byB[bit]->setEnabled(statusB & (1u << bit));
}

void TSatellitesForm::PlaceBadLabels(bool gll)
{
    auto place = [](QLabel *bad, FittedLabel *used) {
        used->Fit();
        bad->move(used->x() + used->width(), bad->y());
    };
    place(BadGPSnumLabel, GPSnumLabel);
    place(BadGLNnumLabel, GLNnumLabel);
    if (gll)
        place(BadGLLnumLabel, GLLnumLabel);
}

void TSatellitesForm::ShowUse(const SatelliteUse &use)
{
    use_ = use;
    pending_ = true;
    MarkDirty();
}

void TSatellitesForm::Compose()
{
    if (!std::exchange(pending_, false))
        return;
    auto row = [](FittedLabel *label, const SatelliteUse::Numbers &numbers) {
        SatelliteText text;
        for (const int number : numbers)
            text.Append(number);
        label->SetText(text.Text());
    };
    row(GPSnumLabel, use_.used[SatelliteUse::Gps]);
    row(GLNnumLabel, use_.used[SatelliteUse::Glonass]);
    row(GLLnumLabel, use_.used[SatelliteUse::Galileo]);
    row(BDSnumLabel, use_.used[SatelliteUse::Beidou]);
    if (use_.statusGiven) {
        ShowStatusWords(use_.statusA, use_.statusB);
        row(BadGPSnumLabel, use_.rejected[SatelliteUse::Gps]);
        row(BadGLNnumLabel, use_.rejected[SatelliteUse::Glonass]);
        row(BadGLLnumLabel, use_.rejected[SatelliteUse::Galileo]);
    }
    PlaceBadLabels(use_.galileoGiven);
}
