#pragma once
// Options window: the capacity of the point history.

#include "tool_form.h"
#include "windows.h"

class TOptionsForm : public ToolForm {
    Q_OBJECT
public:
    explicit TOptionsForm(Windows &windows);

private:
    Windows &windows_;
};
