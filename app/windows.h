#pragma once
// The program's twelve windows, each the one instance of its class, created
// in this order at start and never destroyed before exit.

class TMainForm;
class TAboutForm;
class TVisualForm;
class TControlForm;
class TPositionForm;
class TProfileForm;
class TSatellitesForm;
class TSNRForm;
class TStatisticForm;
class TTimerForm;
class TOptionsForm;
class TCorrectionsForm;

struct Windows {
    TMainForm *MainForm = nullptr;
    TAboutForm *AboutForm = nullptr;
    TVisualForm *VisualForm = nullptr;
    TControlForm *ControlForm = nullptr;
    TPositionForm *PositionForm = nullptr;
    TProfileForm *ProfileForm = nullptr;
    TSatellitesForm *SatellitesForm = nullptr;
    TSNRForm *SNRForm = nullptr;
    TStatisticForm *StatisticForm = nullptr;
    TTimerForm *TimerForm = nullptr;
    TOptionsForm *OptionsForm = nullptr;
    TCorrectionsForm *CorrectionsForm = nullptr;
};
