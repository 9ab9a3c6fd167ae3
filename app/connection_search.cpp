// The connection search: listen at the selected baud rate, then step through
// a fixed list of other rates until the receiver is recognised; binary
// receivers are told at each rate to switch to the selected one and are
// asked for their version, which names the device and the record file.

#include "device_file_name.h"
#include "main_form.h"
#include "serial_link.h"
#include "tone_output.h"

#include <QApplication>
#include <QThread>

namespace {
constexpr int LastStep = 10; // also: the receiver switched, its version is awaited

// Trial rates of steps 1 to 9.
constexpr int NmeaRates[] = {19200, 9600, 4800, 38400, 57600, 115200, 230400, 460800, 921600};
constexpr int BinaryRates[] = {19200, 115200, 38400, 57600, 230400, 9600, 4800, 460800, 921600};

int TrialRate(int protocol, int step) { return (protocol == ProtocolNmea ? NmeaRates : BinaryRates)[step - 1]; }
} // namespace

// The selected baud rate as a decimal number; 0 when the text is not one.
int TMainForm::SelectedBaud() const
{
    bool ok = false;
    const int baud = BaudComboBox->currentText().trimmed().toInt(&ok, 10);
    return ok && baud > 0 ? baud : 0;
}

QString TMainForm::PortName() const { return PortComboBox->currentText().section(' ', 0, 0); }

void TMainForm::SendBaudRequest()
{
    const uint32_t b = uint32_t(SelectedBaud());
    const uint8_t baud[4] = {uint8_t(b), uint8_t(b >> 8), uint8_t(b >> 16), uint8_t(b >> 24)};
    if (ProtocolKind == ProtocolBinr) {
        SendBinrCommand(*serialLink_, 0x26, nullptr, 0);
        const uint8_t data[6] = {0x00, baud[0], baud[1], baud[2], baud[3], 0x04};
        SendBinrCommand(*serialLink_, 0x0B, data, 6);
    } else if (ProtocolKind == ProtocolBinr2) {
        const uint8_t body[7] = {0x02, 0x00, 0x00, baud[0], baud[1], baud[2], baud[3]};
        SendBinr2Command(*serialLink_, body, 7);
    }
}

void TMainForm::SendVersionRequest()
{
    if (ProtocolKind == ProtocolBinr) {
        SendBinrCommand(*serialLink_, 0x1B, nullptr, 0);
    } else if (ProtocolKind == ProtocolBinr2) {
        static const uint8_t body[5] = {0x01, 0xC0, 0x01, 0x00, 0x00};
        SendBinr2Command(*serialLink_, body, 5);
    }
}

void TMainForm::SynchroButtonClick(QObject *)
{
    const int baud = SelectedBaud();
    if (baud == 0) {
        InfoLabel->setText("Baud rate is not a number");
        return;
    }
    if (!serialLink_->OpenPort(PortName(), baud, ProtocolKind == ProtocolBinr ? Parity::Odd : Parity::None)) {
        DeviceLabel->setText("unknown");
        InfoLabel->setText("Connection failed");
        return;
    }
    InfoLabel->setText("Connection baud: " + BaudComboBox->currentText());
    BaudSearchStep = 0;
    SynchroTimer->start();
    ErrorCount = 0;
    ErrorBytesLabel->setText("0");
    decoders_.Reset();
    SetMode(ModeSync);
    SetControlStates(ModeSync);
    SendBaudRequest();
}

void TMainForm::SynchroTimerTimer()
{
    if (RecorderMode != ModeSync)
        return;
    if (BaudSearchStep == LastStep) {
        SendVersionRequest();
        return;
    }
    ++BaudSearchStep;
    if (BaudSearchStep == LastStep) {
        ResumeRecording = false;
        DeviceLabel->setText("unknown");
        InfoLabel->setText("Connection failed");
        StopButtonClick(nullptr);
        return;
    }
    int rate = TrialRate(ProtocolKind, BaudSearchStep);
    if (rate == SelectedBaud() && BaudSearchStep < 9) {
        ++BaudSearchStep;
        rate = TrialRate(ProtocolKind, BaudSearchStep);
    }
    InfoLabel->setText("Connection baud: " + QString::number(rate));
    serialLink_->SetPortBaud(rate);
    decoders_.Reset();
    SendBaudRequest();
}

// The binary receiver took the selected rate: the port follows it, and the
// next ticks ask for the version.
void TMainForm::PortBaudSwitch()
{
    serialLink_->SetPortBaud(SelectedBaud());
    BaudSearchStep = LastStep;
}

void TMainForm::ConnectionSucceeded(const QString &fileExtension)
{
    if (ProtocolKind == ProtocolNmea) {
        SynchroTimer->stop();
        if (BaudSearchStep != 0) {
            const int index = BaudComboBox->findText(QString::number(TrialRate(ProtocolNmea, BaudSearchStep)));
            if (index >= 0)
                BaudComboBox->setCurrentIndex(index);
        }
        DeviceLabel->setText("unknown");
        InfoLabel->setText("Connection Ok");
    } else {
        if (!FileChosen || ProtocolKind == ProtocolBinr2)
            FileLabel->setText(DeviceFileName(DeviceLabel->text(), PortComboBox->currentText(), fileExtension));
        InfoLabel->setText("Connection Ok");
        SynchroTimer->stop();
    }
    StopButtonClick(nullptr);
    if (ResumeRecording) {
        QThread::msleep(500);
        RecordButtonClick(nullptr);
    }
}

// The recording watchdog: three ticks without data end the recording, and
// the search runs to record on as soon as the receiver is found again.
void TMainForm::WatchTimerTimer()
{
    if (RecorderMode != ModeRecord)
        return;
    if (++SilentTicks < 3)
        return;
    ResumeRecording = true;
    StopButtonClick(nullptr);
    if (soundEnabled) {
        PlayTone(1000, 100);
        QApplication::beep();
    }
    QThread::msleep(500);
    SynchroButtonClick(nullptr);
}
