#include "statistic_form.h"

TStatisticForm::TStatisticForm(Windows &windows, const Decoders &decoders)
    : ToolForm(QSize(421, 60)), windows_(windows), decoders_(decoders)
{
    MakeTitleStrip("STATISTIC", QRect(2, 2, 416, 17));
}

void TStatisticForm::UpdateBinr() { MarkDirty(); }
void TStatisticForm::UpdateBinr2() { MarkDirty(); }
void TStatisticForm::UpdateNmea() { MarkDirty(); }
void TStatisticForm::ResetStatistics() { MarkDirty(); }
