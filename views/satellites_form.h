#pragma once
// Solution status words and the used and rejected satellites of each
// system: GPS, GLONASS, Galileo (GLL) and BeiDou (BDS).

#include "fitted_label.h"
#include "tool_form.h"
#include "satellite_use.h"

class QLabel;

class TSatellitesForm : public ToolForm {
    Q_OBJECT
public:
    TSatellitesForm();

    // Greys the status words and empties the satellite rows.
    void ClearStatus();
    // The status words and satellites of a binary solution, or the used
    // satellites of a whole NMEA epoch; shown at the next repaint.
    void ShowUse(const SatelliteUse &use);

    // Controls, with the names of the window design.
    QLabel *StaticText1;
    FittedLabel *obsLabel, *_2dLabel, *_1dLabel, *rtcmLabel, *raimLabel, *rsLabel, *extLabel, *anomLabel;
    FittedLabel *gpsLabel, *glnLabel, *sbasLabel, *gllLabel, *dsbasLabel, *rmsLabel;
    FittedLabel *GPSnumLabel, *BadGPSnumLabel;
    FittedLabel *GLNnumLabel, *BadGLNnumLabel;
    FittedLabel *GLLnumLabel, *BadGLLnumLabel;
    FittedLabel *BDSnumLabel;

protected:
    // Writes the rows of the newest update: many may come between two repaints.
    void Compose() override;

private:
    // Enables the status words whose bits are set and greys the others.
    void ShowStatusWords(uint8_t statusA, uint8_t statusB);
    // Moves the red labels of the GPS and GLONASS rows, and with `gll` that
    // of the GLL row, to the right edge of the black label of their row,
    // as wide as its text now.
    void PlaceBadLabels(bool gll);

    SatelliteUse use_;
    bool pending_ = false;
};
