#include "timer_form.h"

TTimerForm::TTimerForm(Windows &windows) : ToolForm(QSize(196, 71)), windows_(windows)
{
    MakeTitleStrip("TIMER", QRect(4, 2, 189, 17));
}
