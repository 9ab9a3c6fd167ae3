#include "accuracy_session.h"
#include "recorder.h"

AccuracySession::AccuracySession(Recorder &recorder, QObject *parent) : QObject(parent), recorder_(recorder) {}

void AccuracySession::SetReference(const ReferencePoint &point)
{
    reference_ = point;
    emit ReferenceChanged(reference_);
}

void AccuracySession::AddPoint(const Solution &solution)
{
    current_ = {solution.latitude, solution.longitude, solution.HeightOrNone()};
    hasCurrent_ = true;
    // The history is plotted by position and exported as a track, whose
    // heights lie above the geoid as in every export.
    const double exported = solution.heightGiven ? solution.HeightAboveGeoid() : NoHeight;
    history_.Store(solution.latitude, solution.longitude, exported);
}

void AccuracySession::ClearHistory()
{
    history_.Reset(settings_.maxPoints);
    emit HistoryCleared();
}

void AccuracySession::ReleaseHistory() { history_.Release(); }

bool AccuracySession::TakeSolution(const Solution &solution) { return tracker_.Take(solution); }

void AccuracySession::ResetStatistics()
{
    tracker_.KeepPositions(settings_.maxPoints);
    tracker_.Reset();
}

void AccuracySession::SetFilters(const SolutionFilters &filters) { tracker_.filters = filters; }

void AccuracySession::ChangeSettings(const ViewSettings &settings)
{
    settings_ = settings;
    emit SettingsChanged(settings_);
}

void AccuracySession::SetMaxPoints(int32_t points)
{
    ViewSettings s = settings_;
    s.maxPoints = points;
    ChangeSettings(s);
}

void AccuracySession::SetRadiusStep(int32_t step)
{
    ViewSettings s = settings_;
    s.rUpDown = step;
    ChangeSettings(s);
}

void AccuracySession::SetHeightScaleStep(int32_t step)
{
    ViewSettings s = settings_;
    s.maxAltUpDown = step;
    ChangeSettings(s);
}

void AccuracySession::SetPercentilesAboutReference(bool on)
{
    ViewSettings s = settings_;
    s.percentilesAboutReference = on;
    ChangeSettings(s);
}

// A playback already held by the user stays held, and so does what the
// replot that held it will do.
bool AccuracySession::RequestReplot()
{
    if (history_.Capacity() == 0)
        return false;
    const RecorderMode mode = recorder_.Mode();
    if (mode == RecorderMode::Play || mode == RecorderMode::FastPlay) {
        resume_ = mode == RecorderMode::Play ? ReplotResume::Play : ReplotResume::FastPlay;
        recorder_.Pause();
    } else if (mode != RecorderMode::Pause) {
        resume_ = ReplotResume::Nothing;
    }
    replotting_ = true;
    return true;
}

void AccuracySession::FinishReplot()
{
    replotting_ = false;
    if (recorder_.Mode() == RecorderMode::Pause) {
        if (resume_ == ReplotResume::Play)
            recorder_.Play();
        else if (resume_ == ReplotResume::FastPlay)
            recorder_.FastPlay();
    }
    resume_ = ReplotResume::Nothing;
}
