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
    const bool binary = IsBinary(protocol_);
    // For the binary protocols the side file must be free as well: its name
    // can be that of an earlier NMEA recording, which must not be overwritten.
    const std::string name = FreeRecordFileName(QFile::encodeName(fileName_).toStdString(),
                                                [binary](const std::string &candidate) {
                                                    return Exists(candidate) ||
                                                           (binary && Exists(SideFileNameOf(candidate)));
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
    emit StreamStarting();
    // The side file takes every message of the recording, the receiver's
    // answers to the configuration included.
    if (binary)
        decoders_.writer.Open(QFile::encodeName(SideFileName()).constData());
    SetMode(RecorderMode::Record);
    emit ControlAvailable(true);
    ConfigureReceiverForRecording();
}

// Asks a binary receiver for the messages the windows and the side file
// use, with the pauses it needs between requests; the watchdog starts
// counting once the requests are out.
void Recorder::ConfigureReceiverForRecording()
{
    auto startWatch = [this] {
        silentTicks_ = 0;
        watchTimer_.start(timing_.watchTickMs);
    };
    const bool raw = rawData_;
    if (protocol_ == Protocol::Binr) {
        SendBinrCommand(link_, 0x0E, nullptr, 0);
        SendBinrCommand(link_, 0x1B, nullptr, 0);
        for (uint8_t message : {0x01, 0x04, 0x02, 0x05, 0x03, 0x06})
            sequencer_.Then(Pause(200), [this, message] {
                const uint8_t data[2] = {0x03, message};
                SendBinrCommand(link_, 0xA0, data, 2);
            });
        sequencer_.Then(Pause(200), [this, raw, startWatch] {
            const uint8_t on = 0x01;
            if (raw)
                SendBinrCommand(link_, 0x0C, &on, 1);
            for (uint8_t request : {0x21, 0x27, 0x35, 0x24})
                SendBinrCommand(link_, request, &on, 1);
            startWatch();
        });
    } else if (protocol_ == Protocol::Binr2) {
        static const uint8_t requests[6][5] = {{0x01, 0x00, 0xFF, 0x00, 0x00}, {0x01, 0xC0, 0x01, 0x00, 0x00},
                                               {0x01, 0x90, 0x02, 0x01, 0x00}, {0x01, 0xA1, 0x02, 0x01, 0x00},
                                               {0x01, 0xB2, 0x03, 0x58, 0x02}, {0x01, 0xA0, 0x03, 0x0A, 0x00}};
        for (const uint8_t *body : requests)
            sequencer_.Then(Pause(50), [this, body] { SendBinr2Command(link_, body, 5); });
        sequencer_.Then(Pause(50), [this, raw, startWatch] {
            static const uint8_t rawData[5] = {0x01, 0xF0, 0x03, 0x01, 0x00};
            if (raw)
                SendBinr2Command(link_, rawData, 5);
            startWatch();
        });
    } else {
        startWatch(); // an NMEA receiver is not configured
    }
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
    int settleMs = 0;
    if (protocol_ == Protocol::Binr) {
        SendBinrCommand(link_, 0x0E, nullptr, 0);
        const uint8_t off = 0x00;
        if (rawData_)
            SendBinrCommand(link_, 0x0C, &off, 1);
        settleMs = Pause(200);
    } else if (protocol_ == Protocol::Binr2) {
        static const uint8_t stop[5] = {0x01, 0x00, 0xFF, 0x00, 0x00};
        SendBinr2Command(link_, stop, 5);
        settleMs = Pause(200);
    }
    if (settleMs == 0) {
        FinishRecordingStop(cause);
        return;
    }
    sequencer_.Then(settleMs, [this, cause] { FinishRecordingStop(cause); }, true);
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
