#pragma once
// The plot of accepted solutions around the reference point, with the sky
// view of the satellites in view.

#include "tool_form.h"
#include "toolkit_font.h"
#include "windows.h"

#include <QCheckBox>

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

    // Recomposes the image: the plot, or the sky view while SatCheckBox is checked.
    void SatCheckBoxClick(QObject *sender);
    void UpdateSatellitesGsv(const NmeaSentenceTable &table);
    void UpdateSatellitesBinr();
    void UpdateSatellitesBinr2();
    void ResetPlot();

    QCheckBox *SatCheckBox;
    ReferencePoint Reference;

private:
    Windows &windows_;
    const Decoders &decoders_;
};
