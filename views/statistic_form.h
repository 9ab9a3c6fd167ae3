#pragma once
// Shows the accuracy figures and sets the filters that decide which
// solutions count; each accepted solution is announced, for the plot.

#include "masked_edit.h"
#include "tool_form.h"
#include "accuracy_tracker.h"

#include <QCheckBox>
#include <QLabel>

#include <cstdint>

class TStatisticForm : public ToolForm {
    Q_OBJECT
public:
    explicit TStatisticForm(AccuracyTracker &tracker);

    // Counts and judges the newest solution.
    void Take(const Solution &solution);
    // Clears the running statistics and shows the labels' start texts.
    void ResetStatistics();

    // Controls, with the names of the window design.
    QLabel *StaticText1;
    QLabel *LatLabel, *LonLabel, *AltLabel;
    QLabel *rms2DLabel, *rmsHLabel, *rmsVLabel;
    QLabel *NLabel, *NallLabel, *NanomLabel;
    MaskedEdit *HDOPEdit, *VDOPEdit;
    QCheckBox *DiffCheckBox, *ObsCheckBox, *_3DCheckBox;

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

    AccuracyTracker &tracker_;
    bool labelsStale_ = false;
};
