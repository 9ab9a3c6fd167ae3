#include "display_dispatch.h"
#include "main_form.h"
#include "position_form.h"
#include "profile_form.h"
#include "satellites_form.h"
#include "snr_form.h"
#include "statistic_form.h"
#include "timer_form.h"
#include "visual_form.h"

DisplayDispatch::DisplayDispatch(Recorder &recorder, Windows &windows)
    : recorder_(recorder), windows_(windows)
{
    Windows &w = windows_;
    TMainForm &main = *w.MainForm;
    frames_.SetForms({w.PositionForm, w.StatisticForm, w.SatellitesForm, w.VisualForm, w.ProfileForm, w.SNRForm});
    connect(&recorder, &Recorder::MessageDecoded, this, &DisplayDispatch::ShowMessage);
    connect(&recorder, &Recorder::StreamStarting, this, &DisplayDispatch::StartStream);
    connect(&recorder, &Recorder::ChunkHandled, this, &DisplayDispatch::ShowChunk);
    connect(&main, &TMainForm::ModeShown, &frames_, &FramePacer::ShowNow);

    connect(w.StatisticForm, &TStatisticForm::SolutionAccepted, this, [&w](Protocol protocol) {
        if (!w.MainForm->VisualCheckBox->isChecked())
            return;
        switch (protocol) {
        case Protocol::Nmea: w.VisualForm->PlotNmea(); break;
        case Protocol::Binr: w.VisualForm->PlotBinr(); break;
        case Protocol::Binr2: w.VisualForm->PlotBinr2(); break;
        }
    });
    connect(w.VisualForm, &TVisualForm::PointPlotted, this, [&w](double belowReference) {
        if (w.MainForm->ProfileCheckBox->isChecked())
            w.ProfileForm->AddPoint(belowReference);
    });
    connect(w.VisualForm, &TVisualForm::PlotCleared, w.ProfileForm, &TProfileForm::DrawGrid);
    connect(w.VisualForm, &TVisualForm::SatellitesChanged, this, [&w] {
        if (w.MainForm->SNRCheckBox->isChecked())
            w.SNRForm->RequestBars();
    });
    connect(main.SNRCheckBox, &QCheckBox::toggled, w.VisualForm, &TVisualForm::SetBarsWanted);
    connect(w.TimerForm, &TTimerForm::ArmedChanged, &main, &TMainForm::ShowTimerState);
}

void DisplayDispatch::StartStream()
{
    windows_.SatellitesForm->ClearStatus();
    windows_.VisualForm->ResetPlot();
    windows_.SNRForm->DrawGrid();
    windows_.VisualForm->History.Reset(recorder_.Settings().maxPoints);
    windows_.StatisticForm->ResetStatistics();
}

// The main window's own labels are painted with every chunk; the display
// windows as frames.
void DisplayDispatch::ShowChunk()
{
    windows_.MainForm->RepaintIfPending();
    frames_.Changed();
}

void DisplayDispatch::ShowMessage(Protocol protocol, int id)
{
    const TMainForm &main = *windows_.MainForm;
    const bool skyWanted = windows_.VisualForm->SatCheckBox->isChecked() || main.SNRCheckBox->isChecked();
    switch (protocol) {
    case Protocol::Nmea:
        ShowNmea(id);
        break;
    case Protocol::Binr:
        if (id == BinrPvtVector::Id)
            ShowBinrPosition();
        else if (id == BinrSatelliteList::Id && skyWanted)
            windows_.VisualForm->UpdateSatellitesBinr();
        break;
    case Protocol::Binr2:
        if (id == Binr2Pvt::Id)
            ShowBinr2Position();
        else if (id == Binr2SatelliteList::Id && skyWanted)
            windows_.VisualForm->UpdateSatellitesBinr2();
        break;
    }
}

void DisplayDispatch::ShowNmea(int kind)
{
    const TMainForm &main = *windows_.MainForm;
    const NmeaReader &reader = recorder_.DecodersInUse().nmea;
    if (kind != NmeaGsa)
        windows_.SatellitesForm->NewEpoch = true;
    auto updatePosition = [&] {
        if (main.PositionCheckBox->isChecked())
            windows_.PositionForm->UpdateNmea();
        if (main.StatisticCheckBox->isChecked())
            windows_.StatisticForm->UpdateNmea();
        if (main.VisualCheckBox->isChecked())
            windows_.VisualForm->SatCheckBoxClick(nullptr);
    };
    const bool skyWanted = windows_.VisualForm->SatCheckBox->isChecked() || main.SNRCheckBox->isChecked();
    switch (kind) {
    case NmeaGga:
        if (reader.GnsCount() == 0)
            updatePosition();
        break;
    case NmeaRmc:
        if (reader.GgaCount() == 0 && reader.GnsCount() == 0)
            updatePosition();
        break;
    case NmeaGns:
        updatePosition();
        break;
    case NmeaGsa:
        if (main.SatellitesCheckBox->isChecked())
            windows_.SatellitesForm->UpdateNmeaGsa();
        break;
    case NmeaGpgsv:
        if (skyWanted)
            windows_.VisualForm->UpdateSatellitesGsv(reader.GpgsvTable());
        break;
    case NmeaGlgsv:
        if (skyWanted)
            windows_.VisualForm->UpdateSatellitesGsv(reader.GlgsvTable());
        break;
    case NmeaGagsv:
        if (skyWanted)
            windows_.VisualForm->UpdateSatellitesGsv(reader.GagsvTable());
        break;
    default:
        break;
    }
}

void DisplayDispatch::ShowBinrPosition()
{
    const TMainForm &main = *windows_.MainForm;
    if (main.PositionCheckBox->isChecked())
        windows_.PositionForm->UpdateBinr();
    if (main.StatisticCheckBox->isChecked())
        windows_.StatisticForm->UpdateBinr();
    if (main.SatellitesCheckBox->isChecked())
        windows_.SatellitesForm->UpdateBinr();
    if (main.VisualCheckBox->isChecked())
        windows_.VisualForm->SatCheckBoxClick(nullptr);
}

void DisplayDispatch::ShowBinr2Position()
{
    const TMainForm &main = *windows_.MainForm;
    if (main.PositionCheckBox->isChecked())
        windows_.PositionForm->UpdateBinr2();
    if (main.StatisticCheckBox->isChecked())
        windows_.StatisticForm->UpdateBinr2();
    if (main.SatellitesCheckBox->isChecked())
        windows_.SatellitesForm->UpdateBinr2();
    if (main.VisualCheckBox->isChecked())
        windows_.VisualForm->SatCheckBoxClick(nullptr);
}
