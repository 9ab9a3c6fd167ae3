#pragma once
// Position, height, accuracy, dilutions, speed, course, satellite counts
// (GPS, GLONASS, Galileo, BeiDou), time, date and solution status of the
// newest solution.

#include "fitted_label.h"
#include "tool_form.h"
#include "solution_filters.h"

class Recorder;
class ToneOutput;

#include <cstdint>

class QLabel;

class TPositionForm : public ToolForm {
    Q_OBJECT
public:
    // The statistics' filters tell whether dead reckoning reads as "OLD";
    // the alert sounds on `tone`.
    TPositionForm(const Recorder &recorder, const SolutionFilters &filters, ToneOutput &tone);

    // The newest solution: shown at the next repaint, however many come
    // before it. A solution with no fix sounds the alert at once.
    void Show(const Solution &solution);

    // Controls, with the names of the window design.
    QLabel *StaticText1;
    FittedLabel *LatLabel, *LonLabel, *AltLabel;
    FittedLabel *rms2DLabel, *HDOPLabel, *VDOPLabel;
    FittedLabel *SpeedLabel, *CourseLabel;
    FittedLabel *GPSLabel, *GLNLabel, *GLLLabel, *BDSLabel;
    FittedLabel *UTCLabel, *DateLabel, *StatusLabel;

    // Alerts sounded (tone and beep) since creation: what the speaker did,
    // for tests and diagnostics.
    uint32_t AlertCount = 0;

protected:
    void Compose() override;

private:
    void ShowStatus(const Solution &solution);
    void SoundAlert();

    const Recorder &recorder_;
    const SolutionFilters &filters_;
    ToneOutput &tone_;
    Solution newest_;
    bool newestShown_ = true;
};
