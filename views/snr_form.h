#pragma once
// Signal-to-noise bars of the satellites in view, per system.

#include "tool_form.h"
#include "windows.h"

class TSNRForm : public ToolForm {
    Q_OBJECT
public:
    TSNRForm(Windows &windows, const Decoders &decoders);

    void DrawGrid();

private:
    Windows &windows_;
    const Decoders &decoders_;
};
