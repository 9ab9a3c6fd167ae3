#include "program.h"
#include "main_form.h"
#include "position_form.h"
#include "profile_form.h"
#include "satellites_form.h"
#include "about_form.h"
#include "control_form.h"
#include "options_form.h"
#include "timer_form.h"
#include "snr_form.h"
#include "statistic_form.h"
#include "visual_form.h"

Program::Program() : decoders_(std::make_unique<Decoders>())
{
    Windows &w = windows;
    Decoders &d = *decoders_;
    w.MainForm = new TMainForm(w, d);
    w.AboutForm = new TAboutForm();
    w.VisualForm = new TVisualForm(w, d);
    w.ControlForm = new TControlForm(w);
    w.PositionForm = new TPositionForm(w, d);
    w.ProfileForm = new TProfileForm(w);
    w.SatellitesForm = new TSatellitesForm(w, d);
    w.SNRForm = new TSNRForm(w, d);
    w.StatisticForm = new TStatisticForm(w, d);
    w.TimerForm = new TTimerForm(w);
    w.OptionsForm = new TOptionsForm(w);
}

Program::~Program()
{
    Windows &w = windows;
    delete w.MainForm;
    delete w.AboutForm;
    delete w.VisualForm;
    delete w.ControlForm;
    delete w.PositionForm;
    delete w.ProfileForm;
    delete w.SatellitesForm;
    delete w.SNRForm;
    delete w.StatisticForm;
    delete w.TimerForm;
    delete w.OptionsForm;
}
