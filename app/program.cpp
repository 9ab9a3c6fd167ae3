/*
 * Builds the running program and takes it apart again. The constructor makes the recorder, session
 * and serving first, then the windows that take references to them, then the helpers that tie
 * recorder and windows together, and last the signal connections. The destructor starts with the
 * helpers, so that none of them outlives a window it was given.
 */
#include "program.h"
#include "about_form.h"
#include "control_form.h"
#include "corrections_form.h"
#include "corrections_link.h"
#include "display_dispatch.h"
#include "first_fix_status.h"
#include "main_form.h"
#include "options_form.h"
#include "position_form.h"
#include "profile_form.h"
#include "recorder.h"
#include "satellites_form.h"
#include "snr_form.h"
#include "statistic_form.h"
#include "timer_form.h"
#include "visual_form.h"

Program::Program()
    : recorder_(std::make_unique<Recorder>()), session_(std::make_unique<AccuracySession>(*recorder_)),
      serving_(std::make_unique<NmeaServing>(*recorder_))
{
    Windows &w = windows;
    Recorder &r = *recorder_;
    AccuracySession &s = *session_;
    tone_.Open();
    // The main window gets the window table before the lines below fill in the other entries, so
    // its constructor must not use them.
    w.MainForm = new TMainForm(w, r, s, tone_);
    w.MainForm->Settings().SetNmeaServing(serving_.get());
    w.AboutForm = new TAboutForm();
    w.VisualForm = new TVisualForm(s, r, r.State());
    w.ControlForm = new TControlForm(r);
    w.PositionForm = new TPositionForm(r, s.Filters(), tone_);
    w.ProfileForm = new TProfileForm(s);
    w.SatellitesForm = new TSatellitesForm();
    w.SNRForm = new TSNRForm(r.State());
    w.StatisticForm = new TStatisticForm(s);
    w.TimerForm = new TTimerForm();
    w.OptionsForm = new TOptionsForm(s, *serving_);
    w.CorrectionsForm = new TCorrectionsForm();
    // Has to wait until here, because the settings store is made with the main window, before the
    // corrections window exists.
    w.MainForm->Settings().SetCorrectionsForm(w.CorrectionsForm);
    dispatch_ = std::make_unique<DisplayDispatch>(r, s, w);
    firstFix_ = std::make_unique<FirstFixStatus>(r);
    corrections_ = std::make_unique<CorrectionsLink>(r, *w.CorrectionsForm);
    QObject::connect(w.VisualForm, &TVisualForm::StatusSaid, &r, &Recorder::ShowStatus);
    QObject::connect(w.ControlForm, &TControlForm::StatusSaid, &r, &Recorder::ShowStatus);
    // The timer window's minutes start and stop recordings.
    QObject::connect(w.TimerForm, &TTimerForm::StartRecordingDue, &r, &Recorder::TimerStartRecording);
    QObject::connect(w.TimerForm, &TTimerForm::StopRecordingDue, &r, &Recorder::TimerStopRecording);
}

Program::~Program()
{
    // Reset by hand: members are destroyed only after this body, when the windows would already be
    // gone.
    corrections_.reset();
    firstFix_.reset();
    dispatch_.reset();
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
    delete w.CorrectionsForm;
    // Kept until the options window and the settings store, which were both given it, are deleted.
    serving_.reset();
    session_.reset();
    recorder_.reset();
}
