#pragma once
// Shows the accuracy figures and sets the filters that decide which
// solutions count; each accepted solution is announced, for the plot.
// Under the mean and rms figures: the percentile figures of the kept
// positions, about the mean or the visual window's reference point.

#include "masked_edit.h"
#include "tool_form.h"
#include "accuracy_session.h"
#include "percentile_cycle.h"

#include <QCheckBox>
#include <QLabel>

#include <cstdint>

class TStatisticForm : public ToolForm {
    Q_OBJECT
public:
    // The session's settings give the number of positions kept and hold the
    // "REF" choice; a move of its reference point is measured again.
    explicit TStatisticForm(AccuracySession &session);

    // Counts and judges the newest solution.
    void Take(const Solution &solution);
    // Clears the running statistics and shows the labels' start texts.
    void ResetStatistics();
    // The reference point moved: the figures about it are worked out again.
    void ReferenceMoved();

    // Controls, with the names of the window design.
    QLabel *StaticText1;
    QLabel *LatLabel, *LonLabel, *AltLabel;
    QLabel *rms2DLabel, *rmsHLabel, *rmsVLabel;
    QLabel *NLabel, *NallLabel, *NanomLabel;
    MaskedEdit *HDOPEdit, *VDOPEdit;
    QCheckBox *DiffCheckBox, *ObsCheckBox, *_3DCheckBox;
    QLabel *Cep50Label, *Cep95Label, *Drms2Label, *V95Label;
    QCheckBox *RefCheckBox;
    QLabel *CoverLabel; // which solutions the percentile figures cover

signals:
    // The solution passed the filters.
    void SolutionAccepted(const Solution &solution);

protected:
    // Writes the labels once per repaint: many solutions may arrive between two.
    void Compose() override;

private:
    // The largest dilution a filter edit lets through; 0 for none.
    static float ReadLimit(const MaskedEdit *edit);
    void LabelsChanged();
    // The centre of the percentile figures changed: the labels, and the
    // figures as soon as they are measured again.
    void CentreChanged();

    AccuracySession &session_;
    TPercentileCycle *percentiles_;
    bool labelsStale_ = false;
};
