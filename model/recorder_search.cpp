// The connection search: listen at the selected baud rate, then step through
// a fixed list of other rates until the receiver is recognised; binary
// receivers are told at each rate to switch to the selected one and are
// asked for their version, which names the device and the record file.
// Also the recording watchdog, which searches again after a silence, and the
// protocol change, which tells the receiver to switch.

#include "device_file_name.h"
#include "recorder.h"

namespace {
constexpr int LastStep = 10; // also: the receiver switched, its version is awaited

// Trial rates of steps 1 to 9.
constexpr int NmeaRates[] = {19200, 9600, 4800, 38400, 57600, 115200, 230400, 460800, 921600};
constexpr int BinaryRates[] = {19200, 115200, 38400, 57600, 230400, 9600, 4800, 460800, 921600};

int TrialRate(Protocol protocol, int step) { return (protocol == Protocol::Nmea ? NmeaRates : BinaryRates)[step - 1]; }
} // namespace

void Recorder::SendBaudRequest()
{
    const uint32_t b = uint32_t(SelectedBaud());
    const uint8_t baud[4] = {uint8_t(b), uint8_t(b >> 8), uint8_t(b >> 16), uint8_t(b >> 24)};
    if (protocol_ == Protocol::Binr) {
        SendBinrCommand(link_, 0x26, nullptr, 0);
        const uint8_t data[6] = {0x00, baud[0], baud[1], baud[2], baud[3], 0x04};
        SendBinrCommand(link_, 0x0B, data, 6);
    } else if (protocol_ == Protocol::Binr2) {
        const uint8_t body[7] = {0x02, 0x00, 0x00, baud[0], baud[1], baud[2], baud[3]};
        SendBinr2Command(link_, body, 7);
    }
}

void Recorder::SendVersionRequest()
{
    if (protocol_ == Protocol::Binr) {
        SendBinrCommand(link_, 0x1B, nullptr, 0);
    } else if (protocol_ == Protocol::Binr2) {
        static const uint8_t body[5] = {0x01, 0xC0, 0x01, 0x00, 0x00};
        SendBinr2Command(link_, body, 5);
    }
}

// The user's search: a recording that the watchdog stopped is not resumed by it.
void Recorder::Synchronize()
{
    if (mode_ != RecorderMode::Stop)
        return;
    FinishPortWork();
    resumeRecording_ = false;
    StartSearch();
}

void Recorder::StartSearch()
{
    const int baud = SelectedBaud();
    if (baud == 0) {
        SetStatus("Baud rate is not a number");
        return;
    }
    if (!OpenSelectedPort()) {
        resumeRecording_ = false;
        SetDevice("unknown");
        SetStatus("Connection failed");
        return;
    }
    SetStatus("Connection baud: " + baudText_);
    baudSearchStep_ = 0;
    synchroTimer_.start(protocol_ == Protocol::Nmea ? timing_.nmeaSearchTickMs : timing_.binarySearchTickMs);
    errorCount_ = 0;
    emit ErrorsCounted(0);
    decoders_.Reset();
    SetMode(RecorderMode::Sync);
    SendBaudRequest();
}

void Recorder::SearchTick()
{
    if (mode_ != RecorderMode::Sync)
        return;
    if (baudSearchStep_ == LastStep) {
        SendVersionRequest();
        return;
    }
    ++baudSearchStep_;
    if (baudSearchStep_ == LastStep) {
        resumeRecording_ = false;
        SetDevice("unknown");
        SetStatus("Connection failed");
        Stop(StopCause::SearchFailed);
        return;
    }
    int rate = TrialRate(protocol_, baudSearchStep_);
    if (rate == SelectedBaud() && baudSearchStep_ < 9) {
        ++baudSearchStep_;
        rate = TrialRate(protocol_, baudSearchStep_);
    }
    SetStatus("Connection baud: " + QString::number(rate));
    link_.SetPortBaud(rate);
    decoders_.Reset();
    SendBaudRequest();
}

// The binary receiver took the selected rate: the port follows it, and the
// next ticks ask for the version.
void Recorder::PortBaudSwitch()
{
    link_.SetPortBaud(SelectedBaud());
    baudSearchStep_ = LastStep;
}

void Recorder::ConnectionSucceeded(const QString &fileExtension)
{
    synchroTimer_.stop();
    if (protocol_ == Protocol::Nmea) {
        if (baudSearchStep_ != 0) {
            const int found = TrialRate(Protocol::Nmea, baudSearchStep_);
            baudText_ = QString::number(found);
            emit BaudFound(found);
        }
        SetDevice("unknown");
    } else if (!fileChosen_ || protocol_ == Protocol::Binr2) {
        SetFileName(DeviceFileName(deviceText_, portEntry_, fileExtension), fileChosen_);
    }
    SetStatus("Connection Ok");
    Stop(StopCause::ConnectionFound);
    if (resumeRecording_)
        sequencer_.Then(timing_.resumeDelayMs, [this] {
            if (mode_ == RecorderMode::Stop && resumeRecording_)
                Record();
        });
}

// The recording watchdog: three ticks without data end the recording, and
// the search runs to record on as soon as the receiver is found again.
void Recorder::WatchTick()
{
    if (mode_ != RecorderMode::Record || stoppingRecording_)
        return;
    if (++silentTicks_ < SilentTicksToStop)
        return;
    resumeRecording_ = true;
    Stop(StopCause::Watchdog);
    emit SilenceDetected();
    sequencer_.Then(timing_.resumeDelayMs, [this] {
        if (mode_ == RecorderMode::Stop && resumeRecording_)
            StartSearch();
    });
}

// Tells the receiver on the selected port to switch protocol, and closes
// the port once it has had the time to take it; with a port that does not
// open ("NONE") nothing is sent.
void Recorder::SendProtocolChange(Protocol from, Protocol to)
{
    if (!OpenSelectedPort())
        return;
    if (from == Protocol::Nmea) {
        const char *text = to == Protocol::Binr ? "$PORZA,0,0,3*49\r\n" : "$PORZA,0,0,4*4E\r\n";
        link_.WritePort(reinterpret_cast<const uint8_t *>(text), 18); // with its terminating zero byte
    } else if (from == Protocol::Binr) {
        const uint8_t data[6] = {0, 0, 0, 0, 0, uint8_t(to == Protocol::Nmea ? 0x02 : 0x05)};
        SendBinrCommand(link_, 0x0B, data, 6);
    } else {
        const uint8_t body[7] = {0x02, 0x00, uint8_t(to == Protocol::Nmea ? 0x02 : 0x04), 0, 0, 0, 0};
        SendBinr2Command(link_, body, 7);
    }
    sequencer_.Then(Pause(200), [this] { link_.ClosePort(); }, true);
}
