#include "profile_form.h"

TProfileForm::TProfileForm(Windows &windows) : ToolForm(QSize(836, 94)), windows_(windows)
{
    MakeTitleStrip("PROFILE", QRect(2, 2, 831, 17));
}
