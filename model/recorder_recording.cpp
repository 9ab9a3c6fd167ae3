// Recording: the free numbered file name, the record file, the receiver's
// configuration for the binary protocols with the side NMEA file, and the
// recording stop, which takes in what the receiver still sends.

#include "recorder.h"
#include "record_file_name.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

bool Exists(const std::string &name)
{
    struct stat info;
    return ::lstat(name.c_str(), &info) == 0; // a dangling link counts too
}

// What the status line says when the record file could not take the bytes.
QString RecordFailureText(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? "Disk is full" : "Record file error";
}

} // namespace

void Recorder::Record()
{
    if (mode_ != RecorderMode::Stop)
        return;
    FinishPortWork();
    resumeRecording_ = false;
    const bool sideFile = Driver().sideFile;
    // With a side file, its name must be free as well: it can be that of an
    // earlier NMEA recording, which must not be overwritten.
    const std::string name = FreeRecordFileName(QFile::encodeName(fileName_).toStdString(),
                                                [sideFile](const std::string &candidate) {
                                                    return Exists(candidate) ||
                                                           (sideFile && Exists(SideFileNameOf(candidate)));
                                                });
    SetFileName(QFile::decodeName(name.c_str()), fileChosen_);
    // Absolute, so that the reopening finds the same file whatever happens
    // to the current directory meanwhile.
    if (recordFile_.Create(QFile::encodeName(QDir::current().absoluteFilePath(fileName_)).toStdString()) != 0)
        return;
    if (!OpenSelectedPort()) {
        recordFile_.Close(); // the new, empty file stays
        return;
    }
    ResetCounters();
    SetStatus("Wait...");
    silentTicks_ = 0;
    decoders_.Reset();
    state_.Reset();
    emit StreamStarting();
    // The side file takes every message of the recording, the receiver's
    // answers to the configuration included.
    if (sideFile)
        decoders_.writer.Open(QFile::encodeName(SideFileName()).constData());
    SetMode(RecorderMode::Record);
    emit ControlAvailable(true);
    ConfigureReceiverForRecording();
}

// Asks the receiver for the messages the windows and the side file use,
// with the pauses it needs between requests; the watchdog starts counting
// once the requests are out.
void Recorder::ConfigureReceiverForRecording()
{
    Send(Driver().outputStart(rawData_), [this] {
        silentTicks_ = 0;
        watchTimer_.start(timing_.watchTickMs);
    });
}

// Each chunk received in REC goes to the record file whole and at once.
void Recorder::RecordChunk(const uint8_t *bytes, int32_t length)
{
    if (stoppingRecording_) {
        // The last chunks, taken in during the stop; a failure shows when the stop ends.
        if (recordFile_.IsOpen() && recordFile_.Write(bytes, size_t(length)) != size_t(length))
            recordFile_.Close();
        return;
    }
    if (statusText_ != "Receive...")
        SetStatus("Receive...");
    int error = 0;
    if (recordFile_.Write(bytes, size_t(length)) != size_t(length))
        error = recordFile_.Error();
    else if ((receivedBytes_ - length) / ReopenSpan != receivedBytes_ / ReopenSpan)
        error = recordFile_.Reopen();
    if (error == 0)
        return;
    SetStatus(RecordFailureText(error));
    Stop(StopCause::RecordFailure);
}

// The receiver is told to stop; what it sends until the settle time has
// passed is still recorded, then the port and the files are closed. A
// second stop meanwhile ends it at once.
void Recorder::StopRecording(StopCause cause)
{
    if (stoppingRecording_) {
        sequencer_.Cut();
        return;
    }
    sequencer_.Cut(); // the rest of the receiver's configuration is not needed
    stoppingRecording_ = true;
    watchTimer_.stop();
    Send(Driver().outputStop(rawData_), [this, cause] { FinishRecordingStop(cause); }, true);
}

void Recorder::FinishRecordingStop(StopCause cause)
{
    // Chunks the reader posted before the port closes still belong to the recording.
    link_.DeliverPending();
    stoppingRecording_ = false;
    decoders_.writer.Close();
    emit ControlAvailable(false);
    link_.ClosePort();
    // A failed close can lose what the file system still held (a network or
    // quota-bound file system reports it only here).
    recordFile_.Close();
    const int error = recordFile_.Error(); // the first failure of this recording, if any
    if (cause == StopCause::User)
        SetStatus("");
    if (error != 0)
        SetStatus(RecordFailureText(error));
    SetMode(RecorderMode::Stop);
}
