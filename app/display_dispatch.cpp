/*
 * Connects the recorder's signals to the display windows. A decoded message goes to ShowMessage,
 * which tells the windows whose check boxes are on about its changes; a starting stream clears the
 * windows through StartStream; a handled chunk reports a change to the frame pacer. Accepted
 * solutions travel on from the statistics window to the plot, and plotted points from there to the
 * profile.
 */
#include "display_dispatch.h"
#include "main_form.h"
#include "modal_window.h"
#include "options_form.h"
#include "position_form.h"
#include "profile_form.h"
#include "satellites_form.h"
#include "snr_form.h"
#include "statistic_form.h"
#include "timer_form.h"
#include "visual_form.h"

DisplayDispatch::DisplayDispatch(Recorder &recorder, AccuracySession &session, Windows &windows)
    : session_(session), windows_(windows)
{
    Windows &w = windows_;
    TMainForm &main = *w.MainForm;
    frames_.SetForms({w.PositionForm, w.StatisticForm, w.SatellitesForm, w.VisualForm, w.ProfileForm, w.SNRForm});
    connect(&recorder, &Recorder::MessageDecoded, this, &DisplayDispatch::ShowMessage);
    connect(&recorder, &Recorder::StreamStarting, this, &DisplayDispatch::StartStream);
    connect(&recorder, &Recorder::ChunkHandled, this, &DisplayDispatch::ShowChunk);
    connect(&main, &TMainForm::ModeShown, &frames_, &FramePacer::ShowNow);

    // ShowMessage feeds the statistics window only under its own check box, so a solution from
    // there reaches the plot only with both boxes on, and the profile only with the profile's box
    // on as well.
    connect(w.StatisticForm, &TStatisticForm::SolutionAccepted, this, [&w](const Solution &solution) {
        if (w.MainForm->VisualCheckBox->isChecked())
            w.VisualForm->Plot(solution);
    });
    connect(w.VisualForm, &TVisualForm::PointPlotted, this, [&w](double belowReference) {
        if (w.MainForm->ProfileCheckBox->isChecked())
            w.ProfileForm->AddPoint(belowReference);
    });
    connect(w.VisualForm, &TVisualForm::PlotCleared, w.ProfileForm, &TProfileForm::DrawGrid);
    connect(w.VisualForm, &TVisualForm::OptionsRequested, this, [&w](QPoint centre) {
        TOptionsForm *options = w.OptionsForm;
        // Centres the options window on the given point: for a centre at x 400 and a width of 300
        // the left edge lands at 250.
        options->move(centre.x() - options->width() / 2, centre.y() - options->height() / 2);
        ShowModal(options);
    });
    connect(w.TimerForm, &TTimerForm::ArmedChanged, &main, &TMainForm::ShowTimerState);
}

// Clears without looking at the check boxes, so that a window switched on later does not begin
// with leftovers of the previous stream.
void DisplayDispatch::StartStream()
{
    windows_.SatellitesForm->ClearStatus();
    windows_.VisualForm->ResetPlot();
    windows_.SNRForm->DrawGrid();
    session_.ClearHistory();
    windows_.StatisticForm->ResetStatistics();
}

// The main window's own labels are painted with every chunk; the display
// windows as frames.
void DisplayDispatch::ShowChunk()
{
    windows_.MainForm->RepaintIfPending();
    frames_.Changed();
}

// In the order of the windows: position, statistics (which hands accepted
// solutions on to the plot), satellites, visual; each under its check box.
void DisplayDispatch::ShowMessage(const ReceiverUpdate &update)
{
    const TMainForm &main = *windows_.MainForm;
    if (update.changes & ReceiverState::SolutionChanged) {
        if (main.PositionCheckBox->isChecked())
            windows_.PositionForm->Show(update.solution);
        if (main.StatisticCheckBox->isChecked())
            windows_.StatisticForm->Take(update.solution);
    }
    if ((update.changes & ReceiverState::UseChanged) && main.SatellitesCheckBox->isChecked())
        windows_.SatellitesForm->ShowUse(update.use);
    // Tested again instead of being joined to the first block, so that the plot has its point,
    // handed on by Take, before its image is requested.
    if ((update.changes & ReceiverState::SolutionChanged) && main.VisualCheckBox->isChecked())
        windows_.VisualForm->RequestImage();
    if ((update.changes & ReceiverState::SkyChanged) && main.SNRCheckBox->isChecked())
        windows_.SNRForm->RequestBars();
}
