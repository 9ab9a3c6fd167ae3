// Recording: the free numbered file name, the record file, the receiver's
// configuration for the binary protocols with the side NMEA file, the
// recording stop, and the recording timer's two requests.

#include "main_form.h"
#include "record_file_name.h"
#include "serial_link.h"
#include "satellites_form.h"
#include "snr_form.h"
#include "statistic_form.h"
#include "timer_form.h"
#include "visual_form.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <sys/stat.h>

namespace {
// The record file is closed and opened again each time the count of
// received bytes crosses a multiple of this, so that a crash of the program
// leaves a file closed at most this long ago.
constexpr int64_t ReopenSpan = 128 * 1024;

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

void Wait(int ms) { QThread::msleep(ms); }
} // namespace

void TMainForm::RecordButtonClick(QObject *)
{
    ResumeRecording = false;
    const bool binary = ProtocolKind == ProtocolBinr || ProtocolKind == ProtocolBinr2;
    // For the binary protocols the side file must be free as well: its name
    // can be that of an earlier NMEA recording, which must not be overwritten.
    const std::string name = FreeRecordFileName(QFile::encodeName(FileLabel->text()).toStdString(),
                                                [binary](const std::string &candidate) {
                                                    return Exists(candidate) ||
                                                           (binary && Exists(SideFileNameOf(candidate)));
                                                });
    FileLabel->setText(QFile::decodeName(name.c_str()));
    // Absolute, so that the reopening finds the same file whatever happens
    // to the current directory meanwhile.
    if (RecordFile.Create(QFile::encodeName(QDir::current().absoluteFilePath(FileLabel->text())).toStdString()) != 0)
        return;
    if (!serialLink_->OpenPort(PortName(), SelectedBaud(), ProtocolKind == ProtocolBinr ? Parity::Odd : Parity::None)) {
        RecordFile.Close(); // the new, empty file stays
        return;
    }
    ReceivedBytes = 0;
    ErrorCount = 0;
    ReceiveBytesLabel->setText("0 kB");
    ErrorBytesLabel->setText("0");
    InfoLabel->setText("Wait...");
    SilentTicks = 0;
    WatchTimer->start();
    decoders_.Reset();
    windows_.SatellitesForm->ClearStatus();
    windows_.VisualForm->ResetPlot();
    windows_.SNRForm->DrawGrid();
    ResetPointHistory();
    SetMode(ModeRecord);
    SetControlStates(ModeRecord);
    ControlCheckBox->setEnabled(true);
    windows_.StatisticForm->ResetStatistics();
    ConfigureReceiverForRecording();
}

// Asks a binary receiver for the messages the windows and the side file use.
// The waits give the receiver time to take each request; the reader's chunks
// wait meanwhile in its hand-over, so nothing received is lost.
void TMainForm::ConfigureReceiverForRecording()
{
    SerialLink &port = *serialLink_;
    const bool raw = RawDataCheckBox->isChecked();
    if (ProtocolKind == ProtocolBinr) {
        SendBinrCommand(port, 0x0E, nullptr, 0);
        SendBinrCommand(port, 0x1B, nullptr, 0);
        for (uint8_t message : {0x01, 0x04, 0x02, 0x05, 0x03, 0x06}) {
            Wait(200);
            const uint8_t data[2] = {0x03, message};
            SendBinrCommand(port, 0xA0, data, 2);
        }
        Wait(200);
        const uint8_t on = 0x01;
        if (raw)
            SendBinrCommand(port, 0x0C, &on, 1);
        for (uint8_t request : {0x21, 0x27, 0x35, 0x24})
            SendBinrCommand(port, request, &on, 1);
    } else if (ProtocolKind == ProtocolBinr2) {
        static const uint8_t requests[6][5] = {{0x01, 0x00, 0xFF, 0x00, 0x00}, {0x01, 0xC0, 0x01, 0x00, 0x00},
                                               {0x01, 0x90, 0x02, 0x01, 0x00}, {0x01, 0xA1, 0x02, 0x01, 0x00},
                                               {0x01, 0xB2, 0x03, 0x58, 0x02}, {0x01, 0xA0, 0x03, 0x0A, 0x00}};
        for (const uint8_t *body : requests) {
            Wait(50);
            SendBinr2Command(port, body, 5);
        }
        Wait(50);
        static const uint8_t rawData[5] = {0x01, 0xF0, 0x03, 0x01, 0x00};
        if (raw)
            SendBinr2Command(port, rawData, 5);
    } else {
        return; // an NMEA receiver is not configured
    }
    decoders_.writer.Open(QFile::encodeName(SideFileName()).constData());
}

// Each chunk received in REC goes to the record file whole and at once.
void TMainForm::RecordChunk(const uint8_t *bytes, int32_t length)
{
    if (stoppingRecording_) {
        // The last chunks, taken in during the stop; a failure shows when the stop ends.
        if (RecordFile.IsOpen() && RecordFile.Write(bytes, size_t(length)) != size_t(length))
            RecordFile.Close();
        return;
    }
    InfoLabel->setText("Receive...");
    int error = 0;
    if (RecordFile.Write(bytes, size_t(length)) != size_t(length))
        error = RecordFile.Error();
    else if ((ReceivedBytes - length) / ReopenSpan != ReceivedBytes / ReopenSpan)
        error = RecordFile.Reopen();
    if (error == 0)
        return;
    InfoLabel->setText(RecordFailureText(error));
    StopButtonClick(nullptr);
}

// The wait after the stop commands takes in what the receiver still sends:
// a chunk left waiting in the reader's hand-over would arrive after the stop
// and be lost to the recording.
QString TMainForm::StopRecording()
{
    stoppingRecording_ = true;
    if (ProtocolKind == ProtocolBinr) {
        SendBinrCommand(*serialLink_, 0x0E, nullptr, 0);
        const uint8_t off = 0x00;
        if (RawDataCheckBox->isChecked())
            SendBinrCommand(*serialLink_, 0x0C, &off, 1);
        serialLink_->ServeReader(200);
        decoders_.writer.Close();
    } else if (ProtocolKind == ProtocolBinr2) {
        static const uint8_t stop[5] = {0x01, 0x00, 0xFF, 0x00, 0x00};
        SendBinr2Command(*serialLink_, stop, 5);
        serialLink_->ServeReader(200);
        decoders_.writer.Close();
    } else {
        serialLink_->ServeReader(0);
    }
    stoppingRecording_ = false;
    WatchTimer->stop();
    ControlCheckBox->setChecked(false);
    ShowWindowFor(ControlCheckBox);
    ControlCheckBox->setEnabled(false);
    serialLink_->ClosePort();
    // A failed close can lose what the file system still held (a network or
    // quota-bound file system reports it only here).
    RecordFile.Close();
    const int error = RecordFile.Error(); // the first failure of this recording, if any
    return error == 0 ? QString() : RecordFailureText(error);
}

void TMainForm::TimerStartRecording()
{
    if (RecorderMode == ModeStop)
        RecordButtonClick(nullptr);
}

void TMainForm::TimerStopRecording()
{
    if (RecorderMode == ModeRecord) {
        InfoLabel->setText("");
        StopButtonClick(nullptr);
    }
    windows_.TimerForm->TimerArmed = false;
    ShowTimerState();
}
