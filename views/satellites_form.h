#pragma once
// Solution status words and the used and rejected satellites of each
// system: GPS, GLONASS, Galileo (GLL) and BeiDou (BDS).

#include "fitted_label.h"
#include "tool_form.h"
#include "decoders.h"
#include "used_satellite_list.h"

class QLabel;

class TSatellitesForm : public ToolForm {
    Q_OBJECT
public:
    explicit TSatellitesForm(const Decoders &decoders);

    // Greys the status words and empties the satellite rows.
    void ClearStatus();
    // The binary solutions' status and satellites, taken from the records
    // now and shown at the next repaint.
    void UpdateBinr();
    void UpdateBinr2();
    // NMEA: the used satellites of the last whole epoch, sorted; shown at
    // the next repaint.
    void ShowEpochUsed(const UsedSatelliteList &used);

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
    void ComposeBinr();
    void ComposeBinr2();
    void ComposeNmea();
    // Moves the red labels of the GPS and GLONASS rows, and with `gll` that
    // of the GLL row, to the right edge of the black label of their row,
    // as wide as its text now.
    void PlaceBadLabels(bool gll);

    const Decoders &decoders_;
    enum class Pending : uint8_t { Nothing, Binr, Binr2, Nmea };
    Pending pending_ = Pending::Nothing;
    BinrSolutionStatus binrStatus_;
    uint32_t binr2Flags_ = 0;
    Binr2UsedSatellites binr2Used_;
    UsedSatelliteList nmeaUsed_;
};
