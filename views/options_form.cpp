#include "options_form.h"

TOptionsForm::TOptionsForm(Windows &windows) : ToolForm(QSize(132, 71)), windows_(windows)
{
    MakeTitleStrip("OPTIONS", QRect(2, 2, 128, 17));
}
