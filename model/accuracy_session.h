#pragma once
// The accuracy session below the plot, statistics, profile and options
// windows: the reference point, the plotted points, the accuracy figures
// with their filters, and the view settings those windows share. The
// windows read it and change it only through its intents; it announces each
// change with a signal that carries the new value.
//
// A replot of the history holds a playback that is running and lets it go
// on at the same speed after it, so that no window drives the recorder.

#include "accuracy_tracker.h"
#include "local_offset.h"
#include "point_history.h"
#include "recorder_types.h"

#include <QObject>

#include <cstdint>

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
    ReplotResume ResumeAfterReplot() const { return resume_; }

    // Intents.
    void SetReference(const ReferencePoint &point);
    // An accepted solution becomes the current point and joins the history.
    void AddPoint(const Solution &solution);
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

signals:
    void ReferenceChanged(ReferencePoint reference);
    void HistoryCleared();
    void SettingsChanged(ViewSettings settings);

private:
    void ChangeSettings(const ViewSettings &settings);

    Recorder &recorder_;
    ReferencePoint reference_;
    HistoryPoint current_;
    bool hasCurrent_ = false;
    PointHistory history_; // heights above the geoid, for "Export track..."
    AccuracyTracker tracker_;
    ViewSettings settings_;
    bool replotting_ = false;
    ReplotResume resume_ = ReplotResume::Nothing;
};
