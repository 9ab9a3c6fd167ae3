#pragma once
// Solution status words and the used and rejected satellites of each system.

#include "tool_form.h"
#include "windows.h"

class TSatellitesForm : public ToolForm {
    Q_OBJECT
public:
    TSatellitesForm(Windows &windows, const Decoders &decoders);

    void ClearStatus();
    void UpdateBinr();
    void UpdateBinr2();
    void UpdateNmeaGsa();

    // The next GSA sentence starts a new list of used satellites.
    bool NewEpoch = true;

private:
    Windows &windows_;
    const Decoders &decoders_;
};
