/*
 * Keeps the plotted points, the statistics and the shared view settings, and announces changes by
 * signals. A solution goes through TakeSolution, which filters it and pairs it with the reference
 * track if there is one, and then through AddPoint, which stores its position and, when paired,
 * its error; newestPaired_ and newestError_ carry the pairing from one to the other. Whether
 * comparison_ exists decides which of the two histories is plotted. RequestReplot and FinishReplot
 * bracket a redraw and hold a running playback meanwhile.
 */
#include "accuracy_session.h"
#include "recorder.h"

namespace {

// Where the plotted errors lie about: no error at all.
constexpr GeodeticPoint ErrorOrigin{0, 0, 0};

// The reference comparison's gap: the --compare default.
constexpr double TrackMaxGapS = 2;

} // namespace

AccuracySession::AccuracySession(Recorder &recorder, QObject *parent) : QObject(parent), recorder_(recorder) {}

void AccuracySession::SetReference(const ReferencePoint &point)
{
    reference_ = point;
    emit ReferenceChanged(reference_);
}

bool AccuracySession::AddPoint(const Solution &solution)
{
    current_ = {solution.latitude, solution.longitude, solution.HeightOrNone()};
    hasCurrent_ = true;
    // The history is plotted by position and exported as a track, whose
    // heights lie above the geoid as in every export.
    const double exported = solution.heightGiven ? solution.HeightAboveGeoid() : NoHeight;
    history_.Store(solution.latitude, solution.longitude, exported);
    if (!TrackInUse())
        return true;
    // Relies on TakeSolution having just judged this same solution; otherwise an older error would
    // be plotted. The position above is stored either way, so false concerns the error plot alone.
    if (!newestPaired_)
        return false;
    // The error's north and east parts become a position near latitude and longitude zero, so that
    // errors can be stored and drawn like positions.
    const GeodeticPoint at = PointAtOffset(ErrorOrigin, newestError_.north, newestError_.east);
    currentError_ = {at.latitude, at.longitude, newestError_.up};
    hasCurrentError_ = true;
    errorHistory_.Store(at.latitude, at.longitude, newestError_.up);
    return true;
}

void AccuracySession::ClearHistory()
{
    history_.Reset(settings_.maxPoints);
    if (TrackInUse())
        errorHistory_.Reset(settings_.maxPoints);
    emit HistoryCleared();
}

void AccuracySession::ReleaseHistory()
{
    history_.Release();
    errorHistory_.Release();
}

bool AccuracySession::TakeSolution(const Solution &solution)
{
    const bool accepted = tracker_.Take(solution);
    // Cleared before the filters' verdict counts, so that a rejected solution does not inherit the
    // pairing of the one before.
    newestPaired_ = false;
    if (accepted && comparison_) {
        const int result = comparison_->Take(solution, newestError_);
        // NoMemory counts as paired too: AddPoint still plots that error.
        newestPaired_ = result == ReferenceComparison::Paired || result == ReferenceComparison::NoMemory;
        if (result == ReferenceComparison::Unmatched)
            emit UnmatchedCounted(comparison_->UnmatchedCount());
    }
    return accepted;
}

void AccuracySession::ResetStatistics()
{
    tracker_.KeepPositions(settings_.maxPoints);
    tracker_.Reset();
    if (TrackInUse())
        RestartComparison();
}

void AccuracySession::SetFilters(const SolutionFilters &filters)
{
    tracker_.filters = filters;
    // The comparison was made with the former filters, so it is made anew. The errors already
    // plotted stay in errorHistory_.
    if (TrackInUse())
        RestartComparison();
}

void AccuracySession::RestartComparison()
{
    // Dereferences track_, so a track must be set before this is called.
    comparison_ = std::make_unique<ReferenceComparison>(*track_, tracker_.filters, TrackMaxGapS);
    newestPaired_ = false;
}

void AccuracySession::UseReferenceTrack(std::unique_ptr<ReferenceTrack> track, const QString &name)
{
    // The comparison was built on the old track, so it goes before that track is replaced. `track`
    // must not be null, as RestartComparison dereferences it.
    comparison_.reset();
    track_ = std::move(track);
    trackName_ = name;
    RestartComparison();
    errorHistory_.Reset(settings_.maxPoints);
    hasCurrentError_ = false;
    emit TrackChanged(true);
}

void AccuracySession::ClearReferenceTrack()
{
    if (!TrackInUse())
        return;
    comparison_.reset();
    track_.reset();
    trackName_.clear();
    // With comparison_ gone the plot is back on history_, which went on filling while the track
    // was in use.
    errorHistory_.Release();
    newestPaired_ = false;
    emit TrackChanged(false);
}

const GeodeticPoint &AccuracySession::PlotCentre() const { return TrackInUse() ? ErrorOrigin : reference_; }

PercentileFigures AccuracySession::TrackPercentiles() const
{
    ComparisonFigures f;
    PercentileFigures p;
    // When nothing could be measured, the default figures are returned.
    if (!comparison_->Measure(f))
        return p;
    p.count = f.pairs;
    p.heightCount = f.heightPairs;
    p.cep50 = f.cep50;
    p.cep95 = f.cep95;
    p.drms2 = f.drms2;
    // The 2DRMS figure is twice the horizontal RMS: 3 m gives 1.5 m.
    p.rmsHorizontal = f.drms2 / 2;
    p.vertical95 = f.vertical95;
    return p;
}

void AccuracySession::ChangeSettings(const ViewSettings &settings)
{
    settings_ = settings;
    emit SettingsChanged(settings_);
}

// Resizes nothing itself: the new number is taken up by the next ClearHistory, ResetStatistics or
// UseReferenceTrack.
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
    // The plotted history is the one asked: with a track in use, that of the errors.
    if (PlottedHistory().Capacity() == 0)
        return false;
    const RecorderMode mode = recorder_.Mode();
    if (mode == RecorderMode::Play || mode == RecorderMode::FastPlay) {
        // Noted before pausing, since afterwards the mode no longer tells the speed. A second
        // request before FinishReplot finds Pause and keeps this value.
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
    // If the mode was changed during the replot, that choice stands and nothing is resumed.
    if (recorder_.Mode() == RecorderMode::Pause) {
        if (resume_ == ReplotResume::Play)
            recorder_.Play();
        else if (resume_ == ReplotResume::FastPlay)
            recorder_.FastPlay();
    }
    // Forgotten now, or a later replot during the user's own pause would set the playback going.
    resume_ = ReplotResume::Nothing;
}
