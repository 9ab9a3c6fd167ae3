#include "position_form.h"

TPositionForm::TPositionForm(Windows &windows, const Decoders &decoders)
    : ToolForm(QSize(421, 60)), windows_(windows), decoders_(decoders)
{
    MakeTitleStrip("POSITION", QRect(2, 2, 416, 17));
}

void TPositionForm::UpdateBinr() { MarkDirty(); }
void TPositionForm::UpdateBinr2() { MarkDirty(); }
void TPositionForm::UpdateNmea() { MarkDirty(); }
