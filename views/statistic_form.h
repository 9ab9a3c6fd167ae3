#pragma once
// Filtered accuracy figures: counters, mean position and rms values.

#include "tool_form.h"
#include "windows.h"

class TStatisticForm : public ToolForm {
    Q_OBJECT
public:
    TStatisticForm(Windows &windows, const Decoders &decoders);

    void UpdateBinr();
    void UpdateBinr2();
    void UpdateNmea();
    // Clears the running statistics and shows the labels' start texts.
    void ResetStatistics();

private:
    Windows &windows_;
    const Decoders &decoders_;
};
