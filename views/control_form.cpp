#include "control_form.h"

TControlForm::TControlForm(Windows &windows) : ToolForm(QSize(415, 323)), windows_(windows)
{
    MakeTitleStrip("CONTROL", QRect(4, 2, 407, 17));
}
