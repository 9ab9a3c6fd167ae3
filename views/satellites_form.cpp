#include "satellites_form.h"

TSatellitesForm::TSatellitesForm(Windows &windows, const Decoders &decoders)
    : ToolForm(QSize(421, 71)), windows_(windows), decoders_(decoders)
{
    MakeTitleStrip("PVT STATUS & USED SATELLITES", QRect(2, 2, 416, 17));
}

void TSatellitesForm::ClearStatus() { MarkDirty(); }
void TSatellitesForm::UpdateBinr() { MarkDirty(); }
void TSatellitesForm::UpdateBinr2() { MarkDirty(); }
void TSatellitesForm::UpdateNmeaGsa()
{
    NewEpoch = false;
    MarkDirty();
}
