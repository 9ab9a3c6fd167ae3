#include "visual_form.h"

TVisualForm::TVisualForm(Windows &windows, const Decoders &decoders)
    : ToolForm(QSize(415, 323)), windows_(windows), decoders_(decoders)
{
    MakeTitleStrip("VISUAL", QRect(4, 2, 407, 17));
    SatCheckBox = new QCheckBox("VIEW---", this);
    SatCheckBox->setFont(ToolkitFont());
    SatCheckBox->setGeometry(306, 300, 100, 17);
    connect(SatCheckBox, &QCheckBox::clicked, this, [this] { SatCheckBoxClick(SatCheckBox); });
}

void TVisualForm::SatCheckBoxClick(QObject *) { MarkDirty(); }
void TVisualForm::UpdateSatellitesGsv(const NmeaSentenceTable &) { MarkDirty(); }
void TVisualForm::UpdateSatellitesBinr() { MarkDirty(); }
void TVisualForm::UpdateSatellitesBinr2() { MarkDirty(); }
void TVisualForm::ResetPlot() { MarkDirty(); }
