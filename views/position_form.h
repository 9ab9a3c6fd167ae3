#pragma once
// Position, height, accuracy, dilutions, speed, course, satellite counts,
// time, date and solution status of the newest solution.

#include "fitted_label.h"
#include "tool_form.h"
#include "windows.h"

class Recorder;

#include <cstdint>

class QLabel;

class TPositionForm : public ToolForm {
    Q_OBJECT
public:
    TPositionForm(Windows &windows, const Decoders &decoders, const Recorder &recorder);

    // One per protocol, called by the receive dispatch after a position
    // message; each reads the decoders' records in place.
    void UpdateBinr();
    void UpdateBinr2();
    void UpdateNmea();

    // Controls, with the names of the window design.
    QLabel *StaticText1;
    FittedLabel *LatLabel, *LonLabel, *AltLabel;
    FittedLabel *rms2DLabel, *HDOPLabel, *VDOPLabel;
    FittedLabel *SpeedLabel, *CourseLabel;
    FittedLabel *GPSLabel, *GLNLabel, *GLLLabel;
    FittedLabel *UTCLabel, *DateLabel, *StatusLabel;

    // GPS and GLONASS satellites used in the NMEA solution, counted afresh
    // from the satellites window's list on each NMEA update.
    int32_t NmeaGpsCount = 0;
    int32_t NmeaGlonassCount = 0;

    // Alerts sounded (tone and beep) since creation: what the speaker did,
    // for tests and diagnostics.
    uint32_t AlertCount = 0;

private:
    // The status of the binary protocols from their status byte.
    void ShowBinaryStatus(uint8_t status);
    // Red "OLD" and the alert.
    void ShowOld();
    void SoundAlert();
    // Speed and course from north and east velocities in metres per second.
    void ShowVelocity(double north, double east);
    bool ObsChecked() const;

    Windows &windows_;
    const Recorder &recorder_;
    const Decoders &decoders_;
};
