#include "snr_form.h"

TSNRForm::TSNRForm(Windows &windows, const Decoders &decoders)
    : ToolForm(QSize(836, 94)), windows_(windows), decoders_(decoders)
{
    MakeTitleStrip("SIGNAL-NOISE RATIO", QRect(2, 2, 831, 17));
}

void TSNRForm::DrawGrid() { MarkDirty(); }
