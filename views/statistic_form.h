#pragma once
// Judges every navigation solution by the filters, counts it, and feeds the
// accepted ones into the running statistics; each accepted one is announced,
// for the visual plot.

#include "masked_edit.h"
#include "position_statistics.h"
#include "tool_form.h"
#include "decoders.h"
#include "recorder_types.h"

#include <QCheckBox>
#include <QLabel>

#include <cstdint>

class TStatisticForm : public ToolForm {
    Q_OBJECT
public:
    explicit TStatisticForm(const Decoders &decoders);

    // One per protocol, called by the receive dispatch after a position
    // message; each reads the decoders' records in place.
    void UpdateBinr();
    void UpdateBinr2();
    void UpdateNmea();
    // Clears the running statistics and shows the labels' start texts.
    void ResetStatistics();

    // The figures of the last accepted solution; a reset keeps them.
    const PositionFigures &Figures() const { return figures_; }

    // Controls, with the names of the window design.
    QLabel *StaticText1;
    QLabel *LatLabel, *LonLabel, *AltLabel;
    QLabel *rms2DLabel, *rmsHLabel, *rmsVLabel;
    QLabel *NLabel, *NallLabel, *NanomLabel;
    MaskedEdit *HDOPEdit, *VDOPEdit;
    QCheckBox *DiffCheckBox, *ObsCheckBox, *_3DCheckBox;

signals:
    // The newest solution of this protocol passed the filters.
    void SolutionAccepted(Protocol protocol);

protected:
    // Writes the labels once per repaint: many solutions may arrive between two.
    void Compose() override;

private:
    // A dilution filter: "0.0" imposes no limit; otherwise the solution
    // passes when its dilution is at most the number typed.
    struct DopLimit {
        bool limited = false;
        float limit = 0;
        bool Passes(float dop) const { return !limited || dop <= limit; }
    };
    static DopLimit ReadLimit(const MaskedEdit *edit);

    void Accept(double latitude, double longitude, double height, double speed);
    void CountSolution(bool anomaly);
    void LabelsChanged();

    const Decoders &decoders_;
    PositionStatistics statistics_;
    PositionFigures figures_;
    int32_t shownCount_ = 0; // count of the figures the labels show
    int32_t allCount_ = 0;
    int32_t anomalyCount_ = 0;
    DopLimit hdopLimit_, vdopLimit_;
    bool labelsStale_ = false;
};
