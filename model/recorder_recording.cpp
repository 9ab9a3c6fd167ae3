// Recording: the free numbered file name, the record file, the receiver's
// configuration for the binary protocols with the side NMEA file, a full
// disk, and the recording stop, which takes in what the receiver still sends.

#include "port_failure_text.h"
#include "recorder.h"
#include "record_file_name.h"

#include <QDir>
#include <QFile>

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool DiskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// What the status line says when the record file could not take the bytes.
QString RecordFailureText(int error) { return DiskFull(error) ? "Disk is full" : "Record file error"; }

} // namespace

// The port opens first: without a receiver no file is made. A network
// address is recorded from once the connection is made.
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
    switch (OpenSelectedPort(
        [this] {
            if (mode_ == RecorderMode::Stop)
                BeginRecording();
        },
        [this](PortResult result) { SetStatus(PortFailureText(PortName(), result)); })) {
    case PortOpening::Failed:
        SetStatus(PortFailureText(PortName(), link_.LastResult()));
        break;
    case PortOpening::Connecting:
        SetStatus("Connecting to " + PortName());
        break;
    case PortOpening::Open:
        BeginRecording();
        break;
    }
}

bool Recorder::BeginRecording()
{
    streamNote_.clear();
    bool filesMade = false;
    if (!waitsForSpace_ || SpaceToRecord()) {
        const int error = OpenRecordFiles();
        if (error != 0 && !(waitsForSpace_ && DiskFull(error))) {
            SetStatus(RecordFailureText(error));
            if (mode_ == RecorderMode::Sync)
                Stop(StopCause::RecordFailure);
            link_.ClosePort();
            return false;
        }
        filesMade = error == 0;
    }
    fileFromCut_ = false;
    ResetCounters();
    SetStatus("Wait...");
    silentTicks_ = 0;
    stream_->Select(protocol_);
    emit StreamStarting();
    SetMode(RecorderMode::Record);
    emit ControlAvailable(true);
    if (!filesMade)
        WaitForSpace();
    ConfigureReceiverForRecording();
    return true;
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

void Recorder::CloseRecordFiles(bool dropEmpty)
{
    const bool empty = recordFile_.IsOpen() && recordFile_.Written() == 0;
    const bool sideFile = sideWriter_.IsOpen();
    CloseSideFile();
    const std::string path = recordFile_.Path();
    recordFile_.Close();
    if (!dropEmpty || !empty)
        return;
    ::unlink(path.c_str());
    if (sideFile)
        QFile::remove(SideFileName()); // nothing was converted into it either
}

// Called between two chunks, so the cut falls between two reads; a message
// that spans it goes to the new side file, where it ends.
bool Recorder::CutRecordFile()
{
    if (mode_ != RecorderMode::Record || stoppingRecording_ || waitingForSpace_)
        return false;
    CloseRecordFiles(true);
    int error = recordFile_.Error();
    if (error == 0 && waitsForSpace_ && !SpaceToRecord())
        error = ENOSPC;
    if (error == 0)
        error = OpenRecordFiles();
    if (error == 0) {
        fileFromCut_ = true;
        return true;
    }
    RecordFailed(error);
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
size_t Recorder::RecordChunk(const uint8_t *bytes, int32_t length)
{
    if (stoppingRecording_) {
        // The last chunks, taken in during the stop; a failure shows when the stop ends.
        if (!recordFile_.IsOpen())
            return 0;
        const size_t written = recordFile_.Write(bytes, size_t(length));
        if (written != size_t(length))
            recordFile_.Close();
        return written;
    }
    if (waitingForSpace_)
        return 0; // nowhere to keep them
    if (statusText_ != "Receive..." && (!shownStatus_.isValid() || shownStatus_.hasExpired(ShownStatusMs)))
        SetStatus("Receive...");
    const size_t written = recordFile_.Write(bytes, size_t(length));
    int error = written == size_t(length) ? 0 : recordFile_.Error();
    const int64_t total = receivedBytes_ + int64_t(written);
    if (error == 0 && receivedBytes_ / ReopenSpan != total / ReopenSpan)
        error = recordFile_.Reopen();
    if (error != 0)
        RecordFailed(error);
    return written;
}

void Recorder::RecordFailed(int error)
{
    if (waitsForSpace_ && DiskFull(error)) {
        CloseRecordFiles(true);
        WaitForSpace();
        return;
    }
    SetStatus(RecordFailureText(error));
    Stop(StopCause::RecordFailure);
}

bool Recorder::SpaceToRecord() const
{
    struct statvfs info {};
    // Without figures (a file system that counts no blocks, such as sysfs)
    // the file's creation will tell.
    if (::statvfs(".", &info) != 0 || info.f_blocks == 0)
        return true;
    const bool inodes = info.f_files == 0 || info.f_favail > 0;
    return inodes && uint64_t(info.f_bavail) * info.f_frsize >= uint64_t(MinFreeBytes);
}

// The recording goes on without a file: no new file is made until there
// is space again, and the status line says so now and once a minute.
void Recorder::WaitForSpace()
{
    waitingForSpace_ = true;
    SayDiskFull();
    spaceTimer_.start(timing_.spaceCheckMs);
}

void Recorder::SpaceCheckTick()
{
    if (mode_ != RecorderMode::Record || !waitingForSpace_ || stoppingRecording_) {
        spaceTimer_.stop();
        return;
    }
    const int error = SpaceToRecord() ? OpenRecordFiles() : ENOSPC;
    if (DiskFull(error)) {
        SayDiskFull();
        return;
    }
    waitingForSpace_ = false;
    spaceTimer_.stop();
    fullNotice_.invalidate();
    if (error != 0) {
        SetStatus(RecordFailureText(error));
        Stop(StopCause::RecordFailure);
    }
}

void Recorder::SayDiskFull()
{
    if (fullNotice_.isValid() && fullNotice_.elapsed() < timing_.fullNoticeMs)
        return;
    fullNotice_.start();
    SetStatus("Disk is full");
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
    waitingForSpace_ = false;
    spaceTimer_.stop();
    fullNotice_.invalidate();
    emit ControlAvailable(false);
    link_.ClosePort();
    // A failed close can lose what the file system still held (a network or
    // quota-bound file system reports it only here). A file the user
    // started is kept even empty; one a cut made just before the stop is not.
    CloseRecordFiles(fileFromCut_ || (cause != StopCause::User && cause != StopCause::Timer));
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
