#pragma once
// The accuracy session below the plot, statistics, profile and options
// windows: the reference point, the plotted points, the accuracy figures
// with their filters, and the view settings those windows share. The
// windows read it and change it only through its intents; it announces each
// change with a signal that carries the new value.
//
// A replot of the history holds a playback that is running and lets it go
// on at the same speed after it, so that no window drives the recorder.
//
// A reference track may take the fixed point's place: while one is in use,
// each accepted solution is paired with the track's position of its time,
// and the plot shows the errors instead of the positions: each paired
// solution is plotted at its error east and north from a centre of its own,
// its height at its error up, so that the plot, its rings, the offsets and
// the height profile read errors against the track.

#include "accuracy_tracker.h"
#include "local_offset.h"
#include "point_history.h"
#include "recorder_types.h"
#include "reference_comparison.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class Recorder;

// The plot's reference point: radians and metres.
using ReferencePoint = GeodeticPoint;

// Settings the windows keep in the settings file, and choices more than one
// window reads.
struct ViewSettings {
    int32_t maxPoints = 10000;
    int32_t maxAltUpDown = 0;
    int32_t rUpDown = 0;
    // The percentile figures about the visual window's reference point
    // instead of the statistics mean (the statistics window's "REF").
    bool percentilesAboutReference = false;
};

// What a playback held for a replot does after it.
enum class ReplotResume { Nothing, Play, FastPlay };

class AccuracySession : public QObject {
    Q_OBJECT
public:
    explicit AccuracySession(Recorder &recorder, QObject *parent = nullptr);

    const ReferencePoint &Reference() const { return reference_; }
    const PointHistory &History() const { return history_; }
    // The newest plotted solution; its height NaN where it gave none.
    const HistoryPoint &Current() const { return current_; }
    bool HasCurrent() const { return hasCurrent_; }
    const AccuracyTracker &Tracker() const { return tracker_; }
    const SolutionFilters &Filters() const { return tracker_.filters; }
    const ViewSettings &Settings() const { return settings_; }
    bool Replotting() const { return replotting_; }

    bool TrackInUse() const { return comparison_ != nullptr; }
    const QString &TrackName() const { return trackName_; }
    // The running figures of the errors against the track; with a track only.
    ComparisonFigures TrackFigures() const { return comparison_->Running(); }
    // The percentile figures of the errors (the statistics' "REF" with a
    // track), worked out now; with a track only.
    PercentileFigures TrackPercentiles() const;
    // What the plot draws about its centre: the positions about the
    // reference point, or with a track the errors about the origin.
    const GeodeticPoint &PlotCentre() const;
    const PointHistory &PlottedHistory() const { return TrackInUse() ? errorHistory_ : history_; }
    const HistoryPoint &PlottedCurrent() const { return TrackInUse() ? currentError_ : current_; }
    bool HasPlottedCurrent() const { return TrackInUse() ? hasCurrentError_ : hasCurrent_; }
    ReplotResume ResumeAfterReplot() const { return resume_; }

    // Intents.
    void SetReference(const ReferencePoint &point);
    // An accepted solution becomes the current point and joins the history;
    // with a track its error joins the plotted errors. False when there is
    // nothing to plot: the track has no position at the solution's time.
    bool AddPoint(const Solution &solution);
    // Empties the history, sized by the settings' number of points.
    void ClearHistory();
    // Drops the history's buffer: at exit.
    void ReleaseHistory();
    // Counts and judges a solution; true when it passed the filters.
    bool TakeSolution(const Solution &solution);
    // The statistics start afresh, keeping the settings' number of positions.
    void ResetStatistics();
    void SetFilters(const SolutionFilters &filters);
    void SetMaxPoints(int32_t points);
    void SetRadiusStep(int32_t step);
    void SetHeightScaleStep(int32_t step);
    void SetPercentilesAboutReference(bool on);
    // A replot of the history is wanted (scale or reference changed): false
    // when there is no history to draw. A running playback is held until
    // FinishReplot.
    bool RequestReplot();
    void FinishReplot();
    // The track takes the fixed point's place from now on: the errors and
    // their figures start afresh, the positions' history stays.
    void UseReferenceTrack(std::unique_ptr<ReferenceTrack> track, const QString &name);
    // Back to the fixed point.
    void ClearReferenceTrack();

signals:
    void ReferenceChanged(ReferencePoint reference);
    void HistoryCleared();
    void SettingsChanged(ViewSettings settings);
    // A reference track came into use or went.
    void TrackChanged(bool inUse);
    // An accepted solution found no position of the track at its time; the
    // count of such since the track came into use.
    void UnmatchedCounted(int32_t unmatched);

private:
    void ChangeSettings(const ViewSettings &settings);
    // The errors and their figures start afresh, with the current filters.
    void RestartComparison();

    Recorder &recorder_;
    ReferencePoint reference_;
    HistoryPoint current_;
    bool hasCurrent_ = false;
    PointHistory history_; // heights above the geoid, for "Export track..."
    AccuracyTracker tracker_;
    ViewSettings settings_;
    std::unique_ptr<ReferenceTrack> track_;
    std::unique_ptr<ReferenceComparison> comparison_;
    QString trackName_;
    PointHistory errorHistory_;
    HistoryPoint currentError_;
    bool hasCurrentError_ = false;
    bool newestPaired_ = false; // the newest accepted solution has an error
    PairError newestError_;
    bool replotting_ = false;
    ReplotResume resume_ = ReplotResume::Nothing;
};
