#pragma once
// Position, height, accuracy, dilutions, speed, course, satellite counts,
// time, date and solution status of the newest solution.

#include "tool_form.h"
#include "windows.h"

class TPositionForm : public ToolForm {
    Q_OBJECT
public:
    TPositionForm(Windows &windows, const Decoders &decoders);

    void UpdateBinr();
    void UpdateBinr2();
    void UpdateNmea();

private:
    Windows &windows_;
    const Decoders &decoders_;
};
