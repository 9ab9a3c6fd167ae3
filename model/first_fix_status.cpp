/*
 * Measures the time from a receiver's restart to its first valid solution and reports it in the
 * status line. A restart starts the measurement and a timeout together; the fix, the timeout or
 * the end of the recording, whichever comes first, ends the wait. A further restart before then
 * replaces the kind and starts the timeout afresh.
 */
#include "first_fix_status.h"

FirstFixStatus::FirstFixStatus(Recorder &recorder) : recorder_(recorder)
{
    timeout_.setSingleShot(true);
    connect(&recorder_, &Recorder::RestartWritten, this, &FirstFixStatus::Restarted);
    connect(&recorder_, &Recorder::MessageDecoded, this, &FirstFixStatus::OnUpdate);
    // A receiver that goes quiet after the restart may send the recording
    // through a search: only the end of the recording ends the wait.
    connect(&recorder_, &Recorder::ModeChanged, this, [this](RecorderMode mode) {
        if (mode == RecorderMode::Stop)
            Stop();
    });
    connect(&timeout_, &QTimer::timeout, this, [this] {
        // Cancelled so that a fix coming later is not announced after this line has given up on
        // it.
        timer_.Cancel();
        recorder_.ShowStatus(QString("No fix %1 s after %2 start").arg(TimeoutS).arg(StartKindName(kind_)));
    });
}

void FirstFixStatus::Restarted(RestartKind kind, qint64 atMs)
{
    kind_ = kind;
    timer_.Start(atMs);
    timeout_.start(TimeoutS * 1000);
}

void FirstFixStatus::OnUpdate(const ReceiverUpdate &update)
{
    if (!(update.changes & ReceiverState::SolutionChanged))
        return;
    const std::optional<int64_t> ttff = timer_.Take(update.solution.Valid(), recorder_.ChunkReadMs());
    if (!ttff)
        return;
    timeout_.stop();
    // The measured time is in milliseconds and shown with one decimal: 31420 becomes 31.4.
    recorder_.ShowStatus(QString("First fix %1 s after %2 start").arg(double(*ttff) / 1000, 0, 'f', 1).arg(StartKindName(kind_)));
}

void FirstFixStatus::Stop()
{
    timer_.Cancel();
    timeout_.stop();
}
