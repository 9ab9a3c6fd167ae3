#include "unattended_recording.h"

#include <cstdio>

UnattendedRecording::UnattendedRecording(Recorder &recorder, const RecordOptions &options)
    : recorder_(recorder), options_(options)
{
    connect(&recorder_, &Recorder::ModeChanged, this, &UnattendedRecording::OnModeChanged);
    connect(&recorder_, &Recorder::StatusChanged, this, &UnattendedRecording::OnStatusChanged);
    connect(&recorder_, &Recorder::BytesCounted, this, &UnattendedRecording::OnBytesCounted);
    connect(&recorder_, &Recorder::ChunkHandled, this, &UnattendedRecording::OnChunkHandled);
    connect(&recorder_, &Recorder::MessageDecoded, this, [this](Protocol, int, quint32 changes) {
        if (changes & ReceiverState::SolutionChanged)
            ++epochs_;
    });
    // Each file, however it began, gets the full time before it is cut.
    connect(&recorder_, &Recorder::FileChanged, this, [this] {
        fileBytes_ = 0;
        if (options_.rotateMs > 0)
            rotateTimer_.start();
    });
    rotateTimer_.setInterval(int(options_.rotateMs));
    // A file that has taken nothing yet (the receiver is quiet) is kept: no empty files.
    connect(&rotateTimer_, &QTimer::timeout, this, [this] {
        if (fileBytes_ > 0)
            recorder_.CutRecordFile();
    });
    connect(&statusTimer_, &QTimer::timeout, this, &UnattendedRecording::PrintStatusLine);
    connect(&idleTimer_, &QTimer::timeout, this, &UnattendedRecording::CheckIdle);
}

bool UnattendedRecording::Start()
{
    recorder_.SynchronizeAndRecord();
    if (recorder_.Mode() != RecorderMode::Sync) {
        if (options_.quiet) // otherwise the status line has said it
            std::fprintf(stderr, "talvenor-record: %s\n", recorder_.StatusText().toLocal8Bit().constData());
        return false;
    }
    rateClock_.start();
    if (!options_.quiet)
        statusTimer_.start(StatusIntervalMs);
    idleTimer_.start(IdleCheckMs);
    return true;
}

void UnattendedRecording::RequestStop()
{
    stopRequested_ = true;
    recorder_.Stop(StopCause::User);
    if (recorder_.Mode() == RecorderMode::Stop)
        emit Finished(Success);
}

void UnattendedRecording::OnModeChanged(RecorderMode mode)
{
    if (mode == RecorderMode::Record)
        recordedOnce_ = true;
    if (mode == RecorderMode::Stop && stopRequested_)
        emit Finished(Success);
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

// Between two chunks: the place where a file may be cut.
void UnattendedRecording::OnChunkHandled()
{
    if (options_.rotateBytes > 0 && fileBytes_ >= options_.rotateBytes && recorder_.Mode() == RecorderMode::Record)
        recorder_.CutRecordFile();
}

// The recorder has nothing left to do and was not told to stop: the search
// failed. Before the first recording the receiver was never found; after
// it, the search runs again a little later, for as long as it takes.
void UnattendedRecording::CheckIdle()
{
    if (stopRequested_ || recorder_.Mode() != RecorderMode::Stop || recorder_.CommandsPending()) {
        idleChecks_ = 0;
        return;
    }
    if (!recordedOnce_) {
        std::fprintf(stderr, "talvenor-record: no receiver found on %s\n", options_.port.c_str());
        emit Finished(ReceiverNotFound);
        return;
    }
    if (++idleChecks_ < RetryAfterIdleChecks)
        return;
    idleChecks_ = 0;
    Say("Searching again");
    recorder_.ResumeRecording();
}

void UnattendedRecording::PrintStatusLine()
{
    const double seconds = double(rateClock_.restart()) / 1000.0;
    const double rate = seconds > 0 ? double(totalBytes_ - bytesAtLastLine_) / seconds : 0;
    bytesAtLastLine_ = totalBytes_;
    const bool recording = recorder_.Mode() == RecorderMode::Record;
    std::fprintf(stderr, "talvenor-record: %s %s, %lld bytes, %lld epochs, %d errors, %.0f bytes/s\n",
                 recording ? "file" : "searching, last file",
                 recorder_.FileName().toLocal8Bit().constData(), static_cast<long long>(totalBytes_),
                 static_cast<long long>(epochs_), recorder_.ErrorCount(), rate);
}

void UnattendedRecording::Say(const QString &text) const
{
    if (!options_.quiet)
        std::fprintf(stderr, "talvenor-record: %s\n", text.toLocal8Bit().constData());
}
