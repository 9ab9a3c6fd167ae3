#include "statistic_form.h"

#include "coord_time_text.h"
#include "decoders.h"
#include "nmea_fields.h"
#include "toolkit_font.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int LabelHeight = 13;

const char *const StartLatitude = "00\xB0" "00.00000N";
const char *const StartLongitude = "000\xB0" "00.00000E";
const char *const StartHeight = "+0000.00";
const char *const StartRms = "0.000";

// The toolkit font in its condensed face, as in the position window: at
// full width the longitude would run into the next caption.
QLabel *MakeLabel(QWidget *parent, const char *text, const QRect &box, bool bold,
                  Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = ToolkitFont(bold);
    font.setStretch(QFont::SemiCondensed);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setGeometry(box);
    return label;
}

QLabel *MakeValue(QWidget *parent, const char *name, const char *text, const QRect &box,
                  Qt::Alignment alignment = Qt::AlignLeft)
{
    QLabel *label = MakeLabel(parent, text, box, true, alignment);
    label->setObjectName(name);
    return label;
}

// The box after its caption, as the design has it ("DIFF: [x]").
QCheckBox *MakeCheckBox(QWidget *parent, const char *name, const char *caption, const QRect &box, bool checked)
{
    auto *check = new QCheckBox(caption, parent);
    check->setObjectName(name);
    check->setFont(ToolkitFont());
    check->setLayoutDirection(Qt::RightToLeft);
    check->setGeometry(box);
    check->setChecked(checked);
    return check;
}

MaskedEdit *MakeDopEdit(QWidget *parent, const char *name, const QRect &box)
{
    auto *edit = new MaskedEdit("9.9", "0.0", parent);
    edit->setObjectName(name);
    edit->setFont(ToolkitFont());
    edit->setGeometry(box);
    return edit;
}

// "%.3lf" up to 999.99, else (also for a value that is no number) "******".
QString RmsText(double metres)
{
    if (!(metres <= 999.99))
        return QStringLiteral("******");
    char text[64];
    std::snprintf(text, sizeof text, "%.3lf", metres);
    return QString::fromLatin1(text);
}

QString HeightText(double metres)
{
    char text[64];
    std::snprintf(text, sizeof text, "%+08.2lf", metres);
    return QString::fromLatin1(text);
}

} // namespace

TStatisticForm::TStatisticForm(const Decoders &decoders) : ToolForm(QSize(421, 60)), decoders_(decoders)
{
    StaticText1 = MakeTitleStrip("STATISTIC", QRect(2, 2, 416, 17));

    struct Caption {
        const char *text;
        int x, y;
    };
    const Caption captions[] = {
        {"B:", 4, 20},      {"L:", 4, 32},      {"H:", 4, 44},          {"rms2D:", 108, 20},
        {"rmsH:", 108, 32}, {"rmsV:", 108, 44}, {"N:", 196, 20},        {"Nall:", 196, 32},
        {"Nanom:", 196, 44}, {"max HDOP:", 266, 22}, {"max VDOP:", 266, 41},
    };
    for (const Caption &c : captions)
        MakeLabel(this, c.text, QRect(c.x, c.y, 58, LabelHeight), false);

    const Qt::Alignment right = Qt::AlignRight;
    LatLabel = MakeValue(this, "LatLabel", StartLatitude, QRect(18, 20, 86, LabelHeight));
    LonLabel = MakeValue(this, "LonLabel", StartLongitude, QRect(18, 32, 86, LabelHeight));
    AltLabel = MakeValue(this, "AltLabel", StartHeight, QRect(18, 44, 86, LabelHeight));
    rms2DLabel = MakeValue(this, "rms2DLabel", StartRms, QRect(140, 20, 52, LabelHeight), right);
    rmsHLabel = MakeValue(this, "rmsHLabel", StartRms, QRect(140, 32, 52, LabelHeight), right);
    rmsVLabel = MakeValue(this, "rmsVLabel", StartRms, QRect(140, 44, 52, LabelHeight), right);
    NLabel = MakeValue(this, "NLabel", "0", QRect(226, 20, 38, LabelHeight), right);
    NallLabel = MakeValue(this, "NallLabel", "0", QRect(226, 32, 38, LabelHeight), right);
    NanomLabel = MakeValue(this, "NanomLabel", "0", QRect(226, 44, 38, LabelHeight), right);
    HDOPEdit = MakeDopEdit(this, "HDOPEdit", QRect(324, 20, 28, 17));
    VDOPEdit = MakeDopEdit(this, "VDOPEdit", QRect(324, 39, 28, 17));
    DiffCheckBox = MakeCheckBox(this, "DiffCheckBox", "DIFF:", QRect(358, 20, 58, 13), false);
    ObsCheckBox = MakeCheckBox(this, "ObsCheckBox", "OBS:", QRect(358, 32, 58, 13), true);
    _3DCheckBox = MakeCheckBox(this, "_3DCheckBox", "3D:", QRect(358, 44, 58, 13), false);

    // The limits are read when typed, not for every solution.
    for (MaskedEdit *edit : {HDOPEdit, VDOPEdit})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            (edit == HDOPEdit ? hdopLimit_ : vdopLimit_) = ReadLimit(edit);
        });
}

// A text that is not a whole number (blanks left by the mask) is read up to
// its first character that does not belong to a number; no digits read as 0.
TStatisticForm::DopLimit TStatisticForm::ReadLimit(const MaskedEdit *edit)
{
    const QString text = edit->Text();
    if (text == QLatin1String("0.0"))
        return {};
    const QByteArray latin = text.trimmed().toLatin1();
    return {true, float(LeadingDecimal(std::string_view(latin.constData(), size_t(latin.size()))))};
}

void TStatisticForm::ResetStatistics()
{
    statistics_.Reset();
    shownCount_ = 0;
    allCount_ = 0;
    anomalyCount_ = 0;
    LabelsChanged();
    RepaintIfPending();
}

void TStatisticForm::LabelsChanged()
{
    labelsStale_ = true;
    MarkDirty();
}

void TStatisticForm::Compose()
{
    if (!labelsStale_)
        return;
    labelsStale_ = false;
    if (shownCount_ == 0) {
        LatLabel->setText(QString::fromLatin1(StartLatitude));
        LonLabel->setText(QString::fromLatin1(StartLongitude));
        AltLabel->setText(QString::fromLatin1(StartHeight));
        for (QLabel *rms : {rms2DLabel, rmsHLabel, rmsVLabel})
            rms->setText(QString::fromLatin1(StartRms));
    } else {
        rms2DLabel->setText(RmsText(figures_.rms2D));
        rmsHLabel->setText(RmsText(figures_.rmsH));
        rmsVLabel->setText(RmsText(figures_.rmsV));
        LatLabel->setText(QString::fromLatin1(LatitudeText(figures_.meanLatitude).c_str()));
        LonLabel->setText(QString::fromLatin1(LongitudeText(figures_.meanLongitude).c_str()));
        AltLabel->setText(HeightText(figures_.meanHeight));
    }
    NLabel->setText(QString::number(shownCount_));
    NallLabel->setText(QString::number(allCount_));
    NanomLabel->setText(QString::number(anomalyCount_));
}

void TStatisticForm::Accept(double latitude, double longitude, double height, double speed)
{
    figures_ = statistics_.Add(latitude, longitude, height, speed);
    shownCount_ = figures_.count;
}

void TStatisticForm::CountSolution(bool anomaly)
{
    if (anomaly)
        ++anomalyCount_;
    ++allCount_;
    LabelsChanged();
}

void TStatisticForm::UpdateBinr()
{
    const BinrPvtVector &pvt = decoders_.binr.PvtVector();
    const BinrDopAndCounts &dop = decoders_.binr.DopAndCounts();
    const uint8_t status = pvt.NavStatus();
    const bool accepted = (status & 0x01) && hdopLimit_.Passes(dop.Hdop()) && vdopLimit_.Passes(dop.Vdop()) &&
                          !(DiffCheckBox->isChecked() && !(status & 0x08)) &&
                          !(_3DCheckBox->isChecked() && (status & 0x22));
    if (accepted) {
        const double vn = pvt.VelocityNorth();
        const double ve = pvt.VelocityEast();
        Accept(pvt.Latitude(), pvt.Longitude(), pvt.Height(), std::sqrt(vn * vn + ve * ve));
        emit SolutionAccepted(Protocol::Binr);
    }
    CountSolution(decoders_.binr.SolutionStatus().StatusFlags() & 0x80);
}

void TStatisticForm::UpdateBinr2()
{
    const Binr2Pvt &pvt = decoders_.binr2.Pvt();
    const uint32_t status = pvt.StatusFlags();
    // The dilutions come in tenths.
    auto passes = [](const DopLimit &filter, uint8_t tenths) {
        return !filter.limited || tenths <= 10.0 * filter.limit;
    };
    const bool accepted = (status & 0x01) && passes(hdopLimit_, pvt.Hdop()) && passes(vdopLimit_, pvt.Vdop()) &&
                          !(DiffCheckBox->isChecked() && !(status & 0x08)) &&
                          !(_3DCheckBox->isChecked() && (status & 0x06));
    if (accepted) {
        const double vn = 0.01 * pvt.VelocityNorth();
        const double ve = 0.01 * pvt.VelocityEast();
        const float speed = float(std::sqrt(vn * vn + ve * ve));
        Accept(pvt.Latitude() * 1e-7 * Pi * (1.0 / 180), pvt.Longitude() * 1e-7 * Pi * (1.0 / 180),
               pvt.Height() * 0.01, speed);
        emit SolutionAccepted(Protocol::Binr2);
    }
    CountSolution(status & 0x80);
}

void TStatisticForm::UpdateNmea()
{
    const NmeaReader &reader = decoders_.nmea;
    const NmeaSentenceTable &gga = reader.GgaTable();
    const NmeaSentenceTable &gsa = reader.GsaTable();
    const NmeaSentenceTable &rmc = reader.RmcTable();
    const NmeaSentenceTable &gns = reader.GnsTable();

    int32_t quality = LeadingInteger(Field(gga, 6));
    const int32_t fixMode = LeadingInteger(Field(gsa, 2));
    float hdop = float(LeadingDecimal(Field(gga, 8)));
    const float vdop = float(LeadingDecimal(Field(gsa, gsa.count - 1)));
    if (reader.GnsCount() != 0) {
        const std::string_view mode = Field(gns, 6);
        auto either = [&](char c) { return (mode.size() > 0 && mode[0] == c) || (mode.size() > 1 && mode[1] == c); };
        quality = either('D') ? 2 : either('A') ? 1 : 0;
        hdop = float(LeadingDecimal(Field(gns, 8)));
    } else if (reader.GgaCount() == 0) {
        const std::string_view status = Field(rmc, 2);
        quality = (!status.empty() && status[0] == 'V') ? 0 : 1;
        hdop = float(LeadingDecimal(Field(gsa, gsa.count - 2)));
    }

    const bool differential = quality == 2 || quality == 4 || quality == 5;
    const bool accepted = quality != 0 && hdopLimit_.Passes(hdop) && vdopLimit_.Passes(vdop) &&
                          !(DiffCheckBox->isChecked() && !differential) &&
                          !(ObsCheckBox->isChecked() && quality >= 6) && !(_3DCheckBox->isChecked() && fixMode == 2);
    if (accepted) {
        const double speed = LeadingDecimal(Field(rmc, 7)) * 1.852 * (1 / 3.6);
        const NmeaSentenceTable &fix = reader.GnsCount() != 0 ? gns : reader.GgaCount() != 0 ? gga : rmc;
        const int shift = &fix == &rmc ? 1 : 0; // RMC's position fields lie one further
        const double latitude = NmeaAngle(Field(fix, 2 + shift), 2, Field(fix, 3 + shift), 'S');
        const double longitude = NmeaAngle(Field(fix, 4 + shift), 3, Field(fix, 5 + shift), 'W');
        const double height = &fix == &rmc ? 0 : LeadingDecimal(Field(fix, 9));
        Accept(latitude, longitude, height, speed);
        emit SolutionAccepted(Protocol::Nmea);
    }
    CountSolution(false);
}
