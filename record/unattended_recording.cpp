#include "unattended_recording.h"
#include "port_failure_text.h"

#include <QDir>

#include <cstdio>
#include <cstring>

UnattendedRecording::UnattendedRecording(Recorder &recorder, const RecordOptions &options, const NmeaServer *server)
    : recorder_(recorder), options_(options), server_(server)
{
    connect(&recorder_, &Recorder::ModeChanged, this, &UnattendedRecording::OnModeChanged);
    connect(&recorder_, &Recorder::StatusChanged, this, &UnattendedRecording::OnStatusChanged);
    connect(&recorder_, &Recorder::BytesCounted, this, &UnattendedRecording::OnBytesCounted);
    connect(&recorder_, &Recorder::ChunkHandled, this, &UnattendedRecording::OnChunkHandled);
    connect(&recorder_, &Recorder::MessageDecoded, this, [this](const ReceiverUpdate &update) {
        if (update.changes & ReceiverState::SolutionChanged)
            ++epochs_;
    });
    // Each file, however it began, gets the full time before it is cut.
    connect(&recorder_, &Recorder::FileChanged, this, [this] {
        fileBytes_ = 0;
        fileClock_.start();
    });
    connect(&statusTimer_, &QTimer::timeout, this, &UnattendedRecording::PrintStatusLine);
    connect(&idleTimer_, &QTimer::timeout, this, &UnattendedRecording::CheckIdle);
}

void UnattendedRecording::Start()
{
    if (server_ && options_.serveNmea)
        Say(QString::fromStdString("serving NMEA on " + HostAndPortText(*options_.serveNmea)));
    recorder_.SynchronizeAndRecord();
    rateClock_.start();
    if (!options_.quiet)
        statusTimer_.start(StatusIntervalMs);
    idleTimer_.start(IdleCheckMs);
    // A port that did not open has stopped the recorder already: say so at once.
    QTimer::singleShot(0, this, &UnattendedRecording::CheckIdle);
}

void UnattendedRecording::RequestStop()
{
    stopRequested_ = true;
    recorder_.Stop(StopCause::User);
    if (recorder_.Mode() == RecorderMode::Stop)
        emit Finished(int(ExitStatus::Success));
}

void UnattendedRecording::CutNow()
{
    if (recorder_.Mode() != RecorderMode::Record || recorder_.StoppingRecording() || fileBytes_ == 0) {
        Say("SIGHUP: nothing to cut");
        return;
    }
    if (recorder_.CutRecordFile()) // else the recorder has said why
        Say("SIGHUP: recording on in " + recorder_.FileName());
}

void UnattendedRecording::OnModeChanged(RecorderMode mode)
{
    if (mode == RecorderMode::Record)
        recordedOnce_ = true;
    if (mode == RecorderMode::Stop && stopRequested_)
        emit Finished(int(ExitStatus::Success));
}

void UnattendedRecording::OnStatusChanged(const QString &text)
{
    if (!text.isEmpty() && text != "Receive...")
        Say(text);
}

void UnattendedRecording::OnBytesCounted(qint64 bytes)
{
    const qint64 added = bytes >= lastCount_ ? bytes - lastCount_ : bytes;
    lastCount_ = bytes;
    totalBytes_ += added;
    fileBytes_ += added;
}

// Between two chunks: the place where a file may be cut. The time is
// checked here rather than by a timer, whose interval is an int of
// milliseconds: any length of file is taken, and a file that has taken
// nothing is never cut.
void UnattendedRecording::OnChunkHandled()
{
    if (recorder_.Mode() != RecorderMode::Record || fileBytes_ == 0)
        return;
    if ((options_.rotateBytes > 0 && fileBytes_ >= options_.rotateBytes) ||
        (options_.rotateMs > 0 && fileClock_.elapsed() >= options_.rotateMs))
        recorder_.CutRecordFile();
}

// The recorder has nothing left to do and was not told to stop: the search
// failed, the port did not open or the file could not be made (a full disk
// is waited out by the recorder itself). Before the first recording that
// ends the program; after it, the search runs again a little later, for as
// long as it takes.
void UnattendedRecording::CheckIdle()
{
    if (stopRequested_ || recorder_.Mode() != RecorderMode::Stop || recorder_.CommandsPending()) {
        idleChecks_ = 0;
        return;
    }
    if (!recordedOnce_) {
        GiveUp();
        return;
    }
    if (++idleChecks_ < RetryAfterIdleChecks)
        return;
    idleChecks_ = 0;
    Say("Searching again");
    recorder_.ResumeRecording();
}

void UnattendedRecording::GiveUp()
{
    if (const int error = recorder_.RecordFile().Error(); error != 0) {
        const QString path = QDir::current().absoluteFilePath(recorder_.FileName());
        End(ExitStatus::CannotWrite,
            "cannot create record file " + path + ": " + QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    const PortResult result = recorder_.Link().LastResult();
    if (result == PortResult::Ok) // the port opened; nothing answered the search
        End(ExitStatus::ReceiverNotFound, "no receiver found on " + QString::fromLocal8Bit(options_.port.c_str()));
    else
        End(ExitStatusOfPort(result), PortFailureText(recorder_.PortName(), result));
}

// The reason is the last line, whether or not --quiet; the status line may
// have said it already.
void UnattendedRecording::End(ExitStatus status, const QString &reason)
{
    if (options_.quiet || reason != recorder_.StatusText())
        std::fprintf(stderr, "talvenor-record: %s\n", reason.toLocal8Bit().constData());
    idleTimer_.stop();
    emit Finished(int(status));
}

void UnattendedRecording::PrintStatusLine()
{
    const double seconds = double(rateClock_.restart()) / 1000.0;
    const double rate = seconds > 0 ? double(totalBytes_ - bytesAtLastLine_) / seconds : 0;
    bytesAtLastLine_ = totalBytes_;
    const bool recording = recorder_.Mode() == RecorderMode::Record;
    QString serving;
    if (server_) {
        const int clients = server_->Clients();
        serving = QString(", serving NMEA to %1 client%2").arg(clients).arg(clients == 1 ? "" : "s");
    }
    std::fprintf(stderr, "talvenor-record: %s %s, %lld bytes, %lld epochs, %d errors, %.0f bytes/s%s\n",
                 recording ? "file" : "searching, last file",
                 recorder_.FileName().toLocal8Bit().constData(), static_cast<long long>(totalBytes_),
                 static_cast<long long>(epochs_), recorder_.ErrorCount(), rate, serving.toLocal8Bit().constData());
}

void UnattendedRecording::Say(const QString &text) const
{
    if (!options_.quiet)
        std::fprintf(stderr, "talvenor-record: %s\n", text.toLocal8Bit().constData());
}
