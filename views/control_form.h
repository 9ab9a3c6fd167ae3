#pragma once
// Receiver control window.

#include "tool_form.h"
#include "windows.h"

class TControlForm : public ToolForm {
    Q_OBJECT
public:
    explicit TControlForm(Windows &windows);

private:
    Windows &windows_;
};
