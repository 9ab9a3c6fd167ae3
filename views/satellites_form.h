#pragma once
// Solution status words and the used and rejected satellites of each system.

#include "fitted_label.h"
#include "tool_form.h"
#include "used_satellite_list.h"
#include "windows.h"

class QLabel;

class TSatellitesForm : public ToolForm {
    Q_OBJECT
public:
    TSatellitesForm(Windows &windows, const Decoders &decoders);

    // Greys the status words, empties the six satellite rows and the list.
    void ClearStatus();
    void UpdateBinr();
    void UpdateBinr2();
    void UpdateNmeaGsa();

    // The next GSA sentence starts a new list of used satellites.
    bool NewEpoch = true;

    // The satellites of the solution, (system, number) pairs: the position
    // window counts them for NMEA, the sky view marks them as used.
    ::UsedSatelliteList UsedSatelliteList;

    // Controls, with the names of the window design.
    QLabel *StaticText1;
    FittedLabel *obsLabel, *_2dLabel, *_1dLabel, *rtcmLabel, *raimLabel, *rsLabel, *extLabel, *anomLabel;
    FittedLabel *gpsLabel, *glnLabel, *sbasLabel, *gllLabel, *dsbasLabel, *rmsLabel;
    FittedLabel *GPSnumLabel, *BadGPSnumLabel;
    FittedLabel *GLNnumLabel, *BadGLNnumLabel;
    FittedLabel *GLLnumLabel, *BadGLLnumLabel;

private:
    // Enables the status words whose bits are set.
    void ShowStatusWords(uint8_t statusA, uint8_t statusB);
    // Moves the red labels of the GPS and GLONASS rows, and with `gll` that
    // of the GLL row, to the right edge of the black label of their row.
    void PlaceBadLabels(bool gll);

    Windows &windows_;
    const Decoders &decoders_;
};
