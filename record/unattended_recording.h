#pragma once
// talvenor-record's use of the recorder: search, then record until told to
// stop; the watchdog's restarts are the recorder's own. Adds what a
// recording without a screen needs: files cut by size, by time or on
// request, a status line every StatusIntervalMs (with the NMEA server's
// clients), another search when the recorder has given up after a recording
// (a receiver unplugged, a network bridge away), and the exit status when it
// gives up before one.

#include "exit_status.h"
#include "nmea_server.h"
#include "record_options.h"
#include "recorder.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class UnattendedRecording : public QObject {
    Q_OBJECT
public:
    static constexpr int StatusIntervalMs = 10000;
    static constexpr int IdleCheckMs = 1000;
    // Idle checks before the search runs again after the recorder gave up.
    static constexpr int RetryAfterIdleChecks = 5;

    // With a server, the status line says how many clients it serves.
    UnattendedRecording(Recorder &recorder, const RecordOptions &options, const NmeaServer *server = nullptr);

    // Starts the search. Whatever fails, now or later, ends in Finished.
    void Start();
    // Ends as Stop does: the receiver is told to stop, what it still sends
    // is recorded, the files are closed. A second request ends at once.
    void RequestStop();
    // Closes the files and records on into the next numbered ones, as log
    // rotation expects; nothing happens while no file has taken a byte.
    void CutNow();

signals:
    void Finished(int exitStatus);

private:
    void OnModeChanged(RecorderMode mode);
    void OnStatusChanged(const QString &text);
    void OnBytesCounted(qint64 bytes);
    void OnChunkHandled();
    void CheckIdle();
    void GiveUp();
    void End(ExitStatus status, const QString &reason);
    void PrintStatusLine();
    void Say(const QString &text) const;

    Recorder &recorder_;
    const RecordOptions options_;
    const NmeaServer *server_;
    QTimer statusTimer_;
    QTimer idleTimer_;
    QElapsedTimer rateClock_;
    QElapsedTimer fileClock_; // since the file began: a 64-bit count of milliseconds

    bool recordedOnce_ = false;
    bool stopRequested_ = false;
    int idleChecks_ = 0;
    qint64 lastCount_ = 0;       // the recorder's counter, which starts afresh with each recording
    int64_t totalBytes_ = 0;
    int64_t fileBytes_ = 0;
    int64_t bytesAtLastLine_ = 0;
    int64_t epochs_ = 0;
};
