#pragma once
// The height difference from the reference point, scrolling across a chart.

#include "tool_form.h"
#include "windows.h"

class TProfileForm : public ToolForm {
    Q_OBJECT
public:
    explicit TProfileForm(Windows &windows);

private:
    Windows &windows_;
};
