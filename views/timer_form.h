#pragma once
// Recording timer window.

#include "tool_form.h"
#include "windows.h"

class TTimerForm : public ToolForm {
    Q_OBJECT
public:
    explicit TTimerForm(Windows &windows);

    // A start or stop time is set and waits for its minute.
    bool Armed = false;

private:
    Windows &windows_;
};
