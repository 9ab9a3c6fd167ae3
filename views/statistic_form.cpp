/*
 * Lays out the statistic window and keeps its labels and filter controls in step with an accuracy
 * session. Solutions enter through Take, the session judges them, and accepted ones go on as a
 * signal. Changes only mark the labels stale; Compose later writes them together from the
 * session's tracker and the percentile figures. Those come from the percentile cycle, or from the
 * session when the errors against a reference track are wanted. In the other direction, the edits
 * and check boxes write into the session's filters or settings at once.
 */
#include "statistic_form.h"

#include "accuracy_texts.h"
#include "coord_time_text.h"
#include "nmea_fields.h"
#include "toolkit_font.h"

#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The rows lie 12 pixels apart, so boxes 13 high overlap by one pixel; the last row, at 70, ends
// at 83 in a window 84 high.
constexpr int LabelHeight = 13;

// The literal is split after the degree sign because a hex escape takes in every hex digit that
// follows: in one piece, the zeros would become part of it. The byte is Latin-1, so the text must
// go through fromLatin1.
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

QString HeightText(double metres)
{
    char text[64];
    // Sign, zeros and two decimals fill at least 8 characters, the shape of StartHeight: 12.5
    // becomes "+0012.50" and -3 becomes "-0003.00".
    std::snprintf(text, sizeof text, "%+08.2lf", metres);
    return QString::fromLatin1(text);
}

} // namespace

// The form keeps a reference to the session, which must outlive it. The percentile cycle gets a
// function instead of a fixed centre: each call looks at the setting and gives the session's
// reference point, or null for the mean.
TStatisticForm::TStatisticForm(AccuracySession &session)
    : ToolForm(QSize(421, 84)), session_(session),
      percentiles_(new TPercentileCycle(
          session.Tracker(),
          [this] { return session_.Settings().percentilesAboutReference ? &session_.Reference() : nullptr; }, this))
{
    connect(percentiles_, &TPercentileCycle::Measured, this, &TStatisticForm::LabelsChanged);
    connect(&session_, &AccuracySession::ReferenceChanged, this, &TStatisticForm::ReferenceMoved);
    connect(&session_, &AccuracySession::TrackChanged, this, &TStatisticForm::LabelsChanged);
    StaticText1 = MakeTitleStrip("STATISTIC", QRect(2, 2, 416, 17));

    struct Caption {
        const char *text;
        int x, y;
    };
    // The order counts: entries 6, 7 and 8 are the captions that the counters below are placed
    // after.
    const Caption captions[] = {
        {"B:", 4, 20},      {"L:", 4, 32},      {"H:", 4, 44},          {"rms2D:", 108, 20},
        {"rmsH:", 108, 32}, {"rmsV:", 108, 44}, {"N:", 196, 20},        {"Nall:", 196, 32},
        {"Nanom:", 196, 44}, {"max HDOP:", 266, 22}, {"max VDOP:", 266, 41},
        {"CEP50:", 108, 58}, {"CEP95:", 108, 70}, {"2DRMS:", 196, 58}, {"V95:", 196, 70},
    };
    std::vector<QLabel *> made;
    for (const Caption &c : captions)
        made.push_back(MakeLabel(this, c.text, QRect(c.x, c.y, 58, LabelHeight), false));

    const Qt::Alignment right = Qt::AlignRight;
    LatLabel = MakeValue(this, "LatLabel", StartLatitude, QRect(18, 20, 86, LabelHeight));
    LonLabel = MakeValue(this, "LonLabel", StartLongitude, QRect(18, 32, 86, LabelHeight));
    AltLabel = MakeValue(this, "AltLabel", StartHeight, QRect(18, 44, 86, LabelHeight));
    rms2DLabel = MakeValue(this, "rms2DLabel", StartRms, QRect(140, 20, 52, LabelHeight), right);
    rmsHLabel = MakeValue(this, "rmsHLabel", StartRms, QRect(140, 32, 52, LabelHeight), right);
    rmsVLabel = MakeValue(this, "rmsVLabel", StartRms, QRect(140, 44, 52, LabelHeight), right);
    // Each counter has the room from the end of its caption to 264.
    auto counter = [&](const char *name, const QLabel *caption) {
        // Measured in the caption's own font: a caption at 196 that is 30 pixels wide gives left
        // 227 and leaves 37 pixels for the number.
        const int left = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text()) + 1;
        return MakeValue(this, name, "0", QRect(left, caption->y(), 264 - left, LabelHeight), right);
    };
    NLabel = counter("NLabel", made[6]);
    NallLabel = counter("NallLabel", made[7]);
    NanomLabel = counter("NanomLabel", made[8]);
    Cep50Label = MakeValue(this, "Cep50Label", StartRms, QRect(140, 58, 52, LabelHeight), right);
    Cep95Label = MakeValue(this, "Cep95Label", StartRms, QRect(140, 70, 52, LabelHeight), right);
    Drms2Label = MakeValue(this, "Drms2Label", StartRms, QRect(230, 58, 52, LabelHeight), right);
    V95Label = MakeValue(this, "V95Label", StartRms, QRect(230, 70, 52, LabelHeight), right);
    RefCheckBox = MakeCheckBox(this, "RefCheckBox", "REF:", QRect(4, 58, 50, 13),
                                session_.Settings().percentilesAboutReference);
    RefCheckBox->setToolTip("CEP, 2DRMS and V95 about the visual window's reference point, or the errors against its reference "
                            "track, instead of the mean");
    CoverLabel = MakeLabel(this, "", QRect(4, 70, 100, LabelHeight), false);
    CoverLabel->setObjectName("CoverLabel");
    // Connected after the box has its stored state, so restoring that state does not write it
    // back. The setting must change before CentreChanged, as the percentile cycle's centre depends
    // on it.
    connect(RefCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        session_.SetPercentilesAboutReference(on);
        CentreChanged();
    });
    HDOPEdit = MakeDopEdit(this, "HDOPEdit", QRect(324, 20, 28, 17));
    VDOPEdit = MakeDopEdit(this, "VDOPEdit", QRect(324, 39, 28, 17));
    DiffCheckBox = MakeCheckBox(this, "DiffCheckBox", "DIFF:", QRect(358, 20, 58, 13), false);
    ObsCheckBox = MakeCheckBox(this, "ObsCheckBox", "OBS:", QRect(358, 32, 58, 13), true);
    _3DCheckBox = MakeCheckBox(this, "_3DCheckBox", "3D:", QRect(358, 44, 58, 13), false);

    // The filters are read when changed, not for every solution.
    auto change = [this](auto field, auto value) {
        // Takes the session's present filters, replaces the one field the member pointer names and
        // hands the set back, so the others keep their values.
        SolutionFilters filters = session_.Filters();
        filters.*field = value;
        session_.SetFilters(filters);
    };
    connect(HDOPEdit, &QLineEdit::textChanged, this,
            [this, change] { change(&SolutionFilters::maxHdop, ReadLimit(HDOPEdit)); });
    connect(VDOPEdit, &QLineEdit::textChanged, this,
            [this, change] { change(&SolutionFilters::maxVdop, ReadLimit(VDOPEdit)); });
    connect(DiffCheckBox, &QCheckBox::toggled, this,
            [change](bool on) { change(&SolutionFilters::differentialOnly, on); });
    connect(ObsCheckBox, &QCheckBox::toggled, this, [change](bool on) { change(&SolutionFilters::measuredOnly, on); });
    connect(_3DCheckBox, &QCheckBox::toggled, this, [change](bool on) { change(&SolutionFilters::threeDOnly, on); });
    // The controls got their start values before the connections were made, so those are handed
    // over once here. They go by position: HDOP, VDOP, differential, measured, 3D.
    session_.SetFilters({ReadLimit(HDOPEdit), ReadLimit(VDOPEdit), DiffCheckBox->isChecked(), ObsCheckBox->isChecked(),
                         _3DCheckBox->isChecked()});
}

// "0.0" sets no limit. Another text that is not a whole number (blanks left
// by the mask) is read up to its first character that does not belong to a
// number; with no digits it is a limit that only a dilution of 0 passes.
float TStatisticForm::ReadLimit(const MaskedEdit *edit)
{
    const QString text = edit->Text();
    if (text == QLatin1String("0.0"))
        return 0;
    const QByteArray latin = text.trimmed().toLatin1();
    const float limit = float(LeadingDecimal(std::string_view(latin.constData(), size_t(latin.size()))));
    // A plain 0 would mean no limit, the opposite of a strict one, so a result of 0 becomes the
    // smallest positive float. A text that reads as 2.5 is returned as 2.5.
    return limit > 0 ? limit : std::numeric_limits<float>::denorm_min();
}

void TStatisticForm::ResetStatistics()
{
    // The session is cleared before the percentile cycle is told of the change, and the labels are
    // marked before RepaintIfPending, so that the request is there for it to act on.
    session_.ResetStatistics();
    percentiles_->Changed();
    LabelsChanged();
    RepaintIfPending();
}

void TStatisticForm::ReferenceMoved()
{
    // While the figures are about the mean, a move of the point changes none of them.
    if (session_.Settings().percentilesAboutReference)
        CentreChanged();
}

void TStatisticForm::LabelsChanged()
{
    labelsStale_ = true;
    MarkDirty();
}

void TStatisticForm::CentreChanged()
{
    percentiles_->CentreChanged();
    LabelsChanged();
}

void TStatisticForm::Compose()
{
    if (!labelsStale_)
        return;
    // Cleared before the texts are made: if Update below reports Measured, LabelsChanged sets the
    // flag again and another round follows. Clearing it at the end would lose that request.
    labelsStale_ = false;
    const AccuracyTracker &tracker = session_.Tracker();
    const PositionFigures &figures = tracker.Figures();
    if (tracker.Accepted() == 0) {
        LatLabel->setText(QString::fromLatin1(StartLatitude));
        LonLabel->setText(QString::fromLatin1(StartLongitude));
        AltLabel->setText(QString::fromLatin1(StartHeight));
    } else {
        LatLabel->setText(QString::fromLatin1(LatitudeText(figures.meanLatitude).c_str()));
        LonLabel->setText(QString::fromLatin1(LongitudeText(figures.meanLongitude).c_str()));
        // Heights have a count of their own: with solutions accepted but no height among them,
        // there is no mean height to show.
        AltLabel->setText(figures.heightCount != 0 ? HeightText(figures.meanHeight) : NoHeightText);
    }
    rms2DLabel->setText(RmsFigureText(tracker, &PositionFigures::rms2D));
    rmsHLabel->setText(RmsHeightText(tracker));
    rmsVLabel->setText(RmsFigureText(tracker, &PositionFigures::rmsV));
    for (const auto &[label, count] : {std::pair{NLabel, tracker.Accepted()}, std::pair{NallLabel, tracker.All()},
                                       std::pair{NanomLabel, tracker.Anomalies()}})
        label->setText(CountText(count, label->fontMetrics(), label->width()));

    // With a reference track, the figures about the reference are those of
    // the errors against it.
    const bool aboutTrack = session_.TrackInUse() && session_.Settings().percentilesAboutReference;
    // The cycle is updated only when its figures are shown; with a track in use and REF checked,
    // the session supplies them.
    if (!aboutTrack)
        percentiles_->Update();
    const PercentileFigures percentiles = aboutTrack ? session_.TrackPercentiles() : percentiles_->Figures();
    for (const auto &[label, figure] : {std::pair{Cep50Label, percentiles.cep50}, std::pair{Cep95Label, percentiles.cep95},
                                        std::pair{Drms2Label, percentiles.drms2}})
        label->setText(RmsText(figure));
    V95Label->setText(Vertical95Text(percentiles));
    CoverLabel->setText(PercentileCoverText(tracker, percentiles));
}

void TStatisticForm::Take(const Solution &solution)
{
    // Only an accepted solution makes the percentile cycle hear of a change. The session has taken
    // the solution before the signal goes out, so a receiver can rely on that. A rejected one can
    // still change the other counts, hence the labels are marked either way.
    if (session_.TakeSolution(solution)) {
        percentiles_->Changed();
        emit SolutionAccepted(solution);
    }
    LabelsChanged();
}
