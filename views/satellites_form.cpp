#include "satellites_form.h"

#include "decoders.h"
#include "fitted_label.h"
#include "toolkit_font.h"

#include <QLabel>

#include <cstdio>
#include <cstring>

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

TSatellitesForm::TSatellitesForm(const Decoders &decoders) : ToolForm(QSize(421, 83)), decoders_(decoders)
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
    pending_ = Pending::Nothing;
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

void TSatellitesForm::UpdateBinr()
{
    binrStatus_ = decoders_.binr.SolutionStatus();
    pending_ = Pending::Binr;
    MarkDirty();
}

void TSatellitesForm::UpdateBinr2()
{
    binr2Flags_ = decoders_.binr2.Pvt().StatusFlags();
    binr2Used_ = decoders_.binr2.UsedSatellites();
    pending_ = Pending::Binr2;
    MarkDirty();
}

void TSatellitesForm::ShowEpochUsed(const UsedSatelliteList &used)
{
    nmeaUsed_ = used;
    pending_ = Pending::Nmea;
    MarkDirty();
}

void TSatellitesForm::Compose()
{
    switch (pending_) {
    case Pending::Binr:
        ComposeBinr();
        break;
    case Pending::Binr2:
        ComposeBinr2();
        break;
    case Pending::Nmea:
        ComposeNmea();
        break;
    case Pending::Nothing:
        break;
    }
    pending_ = Pending::Nothing;
}

void TSatellitesForm::ComposeBinr()
{
    const BinrSolutionStatus &status = binrStatus_;
    ShowStatusWords(status.StatusFlags(), status.SystemFlags());

    SatelliteText gps, glonass, badGps, badGlonass;
    const uint32_t gpsMask = status.GpsUsedMask();
    const uint32_t glonassMask = status.GlonassUsedMask();
    for (int k = 0; k < 32; ++k) {
        if (gpsMask & (1u << k))
            gps.Append(k + 1);
        if (glonassMask & (1u << k))
            glonass.Append(k + 1);
    }
    // The entry count and numbers are signed bytes: a number of 128 or more
    // reads negative and counts as GPS, as the receiver's own program shows it.
    const int count = int(int8_t(uint8_t(status.count)));
    for (int i = 0; i < count && i < int(MaxListEntries); ++i) {
        const int n = int8_t(status.entries[i].Number);
        if (n < 64)
            badGps.Append(n);
        else
            badGlonass.Append(n - 64);
    }
    GPSnumLabel->SetText(gps.Text());
    GLNnumLabel->SetText(glonass.Text());
    GLLnumLabel->SetText(QString());
    BDSnumLabel->SetText(QString());
    BadGPSnumLabel->SetText(badGps.Text());
    BadGLNnumLabel->SetText(badGlonass.Text());
    BadGLLnumLabel->SetText(QString());
    PlaceBadLabels(false);
}

void TSatellitesForm::ComposeBinr2()
{
    ShowStatusWords(uint8_t(binr2Flags_ & 0xFF), uint8_t((binr2Flags_ >> 8) & 0xFF));

    const Binr2UsedSatellites &used = binr2Used_;
    const uint16_t has = used.Flags;
    SatelliteText gps, glonass, gll, badGps, badGlonass, badGll;
    const uint32_t gllUsed = uint32_t(used.GalileoUsedMask);
    const uint32_t gllRejected = uint32_t(used.GalileoRejectedMask);
    for (int k = 0; k < 32; ++k) {
        const uint32_t bit = 1u << k;
        if ((has & Binr2UsedSatellites::HasGpsUsed) && (used.GpsUsedMask & bit))
            gps.Append(k + 1);
        if ((has & Binr2UsedSatellites::HasGlonassUsed) && (used.GlonassUsedMask & bit))
            glonass.Append(k + 1);
        if ((has & Binr2UsedSatellites::HasGalileoUsed) && (gllUsed & bit))
            gll.Append(k + 1);
        if ((has & Binr2UsedSatellites::HasGpsRejected) && (used.GpsRejectedMask & bit))
            badGps.Append(k + 1);
        if ((has & Binr2UsedSatellites::HasGlonassRejected) && (used.GlonassRejectedMask & bit))
            badGlonass.Append(k + 1);
        if ((has & Binr2UsedSatellites::HasGalileoRejected) && (gllRejected & bit))
            badGll.Append(k + 1);
    }
    GPSnumLabel->SetText(gps.Text());
    GLNnumLabel->SetText(glonass.Text());
    GLLnumLabel->SetText(gll.Text());
    BDSnumLabel->SetText(QString());
    BadGPSnumLabel->SetText(badGps.Text());
    BadGLNnumLabel->SetText(badGlonass.Text());
    BadGLLnumLabel->SetText(badGll.Text());
    PlaceBadLabels(true);
}

void TSatellitesForm::ComposeNmea()
{
    SatelliteText gps, glonass, gll, beidou;
    for (const UsedSatellite &s : nmeaUsed_) {
        if (s.system == SystemGps)
            gps.Append(s.number);
        else if (s.system == SystemGlonass)
            glonass.Append(s.number);
        else if (s.system == SystemGll)
            gll.Append(s.number);
        else if (s.system == SystemBeidou)
            beidou.Append(s.number);
    }
    GPSnumLabel->SetText(gps.Text());
    GLNnumLabel->SetText(glonass.Text());
    GLLnumLabel->SetText(gll.Text());
    BDSnumLabel->SetText(beidou.Text());
    PlaceBadLabels(true);
}
