#pragma once
// The plot of accepted solutions around the reference point, with the sky
// view of the satellites in view.

#include "offscreen_bitmap.h"
#include "satellite_table.h"
#include "tool_form.h"
#include "toolkit_font.h"
#include "windows.h"

#include <QCheckBox>
#include <QLabel>

struct NmeaSentenceTable;

// The plot's reference point: radians and metres.
struct ReferencePoint {
    double latitude = 0;
    double longitude = 0;
    double height = 0;
};

class TVisualForm : public ToolForm {
    Q_OBJECT
public:
    TVisualForm(Windows &windows, const Decoders &decoders);

    void FormShow();
    // Recomposes the image: the plot, or the sky view while SatCheckBox is
    // checked. Also the click handler of the system check boxes.
    void SatCheckBoxClick(QObject *sender);
    // Rebuild the satellite table; the sky view shows the result at the
    // next SatCheckBoxClick.
    void UpdateSatellitesGsv(const NmeaSentenceTable &sentence);
    void UpdateSatellitesBinr();
    void UpdateSatellitesBinr2();
    void ResetPlot();
    // Draws the sky snapshot over the plot, on the sky picture.
    void DrawSky();

    const SatelliteTable &Satellites() const { return satellites_; }
    const SkySnapshot &Sky() const { return sky_; }

    QLabel *Image;
    QLabel *SatCaption;
    QCheckBox *SatCheckBox;
    QWidget *SatSystemPanel;
    QCheckBox *GPSCheckBox, *GLNCheckBox, *SBASCheckBox, *GLLCheckBox;
    ReferencePoint Reference;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void DrawSatellite(const SatelliteEntry &satellite);
    void ColourSystemBoxes(bool bright);
    void ShowPicture(const OffscreenBitmap &picture);
    // The satellites window's list of the solution's satellites, which
    // marks the table's entries as used.
    UsedSatellitesView UsedSatellites() const;

    Windows &windows_;
    const Decoders &decoders_;
    OffscreenBitmap plotPicture_;
    OffscreenBitmap skyPicture_;
    SatelliteTable satellites_;
    SkySnapshot sky_;
    GsvGathering gsv_;
    int boxesBright_ = -1; // the colouring the system boxes have, -1 none yet
};
