// Recording: the free numbered file name, the record file, the receiver's
// configuration for the binary protocols with the side NMEA file, and the
// recording stop, which takes in what the receiver still sends.

#include "port_failure_text.h"
#include "recorder.h"
#include "record_file_name.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace {

bool DiskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// What the status line says when the record file could not take the bytes.
QString RecordFailureText(int error) { return DiskFull(error) ? "Disk is full" : "Record file error"; }

} // namespace

// The port opens first: without a receiver no file is made.
void Recorder::Record()
{
    if (mode_ != RecorderMode::Stop)
        return;
    FinishPortWork();
    resumeRecording_ = false;
    if (SelectedBaud() == 0) {
        SetStatus("Baud rate is not a number");
        return;
    }
    if (!OpenSelectedPort()) {
        SetStatus(PortFailureText(PortName(), link_.LastResult()));
        return;
    }
    streamNote_.clear();
    if (const int error = OpenRecordFiles(); error != 0) {
        link_.ClosePort();
        SetStatus(RecordFailureText(error));
        return;
    }
    ResetCounters();
    SetStatus("Wait...");
    silentTicks_ = 0;
    decoders_.Reset();
    state_.Reset();
    emit StreamStarting();
    SetMode(RecorderMode::Record);
    emit ControlAvailable(true);
    ConfigureReceiverForRecording();
}

// The record file is the first free numbered name; with a side file, its
// name must be free as well (it can be that of an earlier NMEA recording).
// The side file takes every message of the recording, the receiver's
// answers to the configuration included. A recording named like its own
// side file gets none: the two would be written into one file.
int Recorder::OpenRecordFiles()
{
    const bool sideFile = Driver().sideFile;
    const std::string name = FreeRecordFileName(QFile::encodeName(fileName_).toStdString(),
                                                [sideFile](const std::string &candidate) {
                                                    return NameTaken(candidate) ||
                                                           (sideFile && NameTaken(SideFileNameOf(candidate)));
                                                });
    // Absolute, so that the reopening finds the same file whatever happens
    // to the current directory meanwhile.
    const QString path = QDir::current().absoluteFilePath(QFile::decodeName(name.c_str()));
    if (const int error = recordFile_.Create(QFile::encodeName(path).toStdString()); error != 0)
        return error;
    SetFileName(QFile::decodeName(name.c_str()), fileChosen_);
    if (sideFile) {
        if (SideFileNameOf(name) == name)
            streamNote_ = "No side file: its name is the recording's";
        else
            OpenSideFile(SideFileName());
    }
    return 0;
}

// Called between two chunks, so the cut falls between two reads; a message
// that spans it goes to the new side file, where it ends.
bool Recorder::CutRecordFile()
{
    if (mode_ != RecorderMode::Record || stoppingRecording_)
        return false;
    CloseSideFile();
    recordFile_.Close();
    int error = recordFile_.Error();
    if (error == 0)
        error = OpenRecordFiles();
    if (error == 0)
        return true;
    SetStatus(RecordFailureText(error));
    Stop(StopCause::RecordFailure);
    return false;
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
    CloseSideFile();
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
    else if (!streamNote_.isEmpty())
        SetStatus(streamNote_);
    streamNote_.clear();
    SetMode(RecorderMode::Stop);
}
