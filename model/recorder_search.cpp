// The connection search: listen at the selected baud rate, then step through
// a fixed list of other rates until the receiver is recognised; binary
// receivers are told at each rate to switch to the selected one and are
// asked for their version, which names the device and the record file.
// Also the recording watchdog, which searches again after a silence, and the
// protocol change, which tells the receiver to switch.

#include "device_file_name.h"
#include "port_failure_text.h"
#include "recorder.h"

namespace {
constexpr int LastStep = 10; // also: the receiver switched, its version is awaited
} // namespace

// The user's search: a recording that the watchdog stopped is not resumed by it.
void Recorder::Synchronize()
{
    if (mode_ != RecorderMode::Stop)
        return;
    FinishPortWork();
    resumeRecording_ = false;
    StartSearch();
}

// The search that records as soon as the receiver is found, as after a silence.
void Recorder::SynchronizeAndRecord()
{
    if (mode_ != RecorderMode::Stop)
        return;
    FinishPortWork();
    resumeRecording_ = true;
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
        SetStatus(PortFailureText(PortName(), link_.LastResult()));
        return;
    }
    SetStatus("Connection baud: " + baudText_);
    baudSearchStep_ = 0;
    synchroTimer_.start(int(Driver().searchTickMs * timing_.searchTickScale + 0.5));
    errorCount_ = 0;
    emit ErrorsCounted(0);
    decoders_.Reset();
    SetMode(RecorderMode::Sync);
    // On a network connection the rate is the far side's: the receiver is
    // never told to change it, only asked for its version.
    Send(link_.HasLineRate() ? Driver().baudRequest(uint32_t(baud)) : Driver().versionRequest());
}

void Recorder::SearchTick()
{
    if (mode_ != RecorderMode::Sync)
        return;
    if (!link_.HasLineRate()) {
        // As many ticks as the rates would take, all at the far side's rate.
        if (++baudSearchStep_ >= LastStep)
            SearchFailed();
        else
            Send(Driver().versionRequest());
        return;
    }
    if (baudSearchStep_ == LastStep) {
        Send(Driver().versionRequest());
        return;
    }
    ++baudSearchStep_;
    if (baudSearchStep_ == LastStep) {
        SearchFailed();
        return;
    }
    const uint32_t *rates = Driver().searchRates; // of steps 1 to 9
    uint32_t rate = rates[baudSearchStep_ - 1];
    if (int(rate) == SelectedBaud() && baudSearchStep_ < 9) {
        ++baudSearchStep_;
        rate = rates[baudSearchStep_ - 1];
    }
    SetStatus("Connection baud: " + QString::number(rate));
    link_.SetPortBaud(int(rate));
    decoders_.Reset();
    Send(Driver().baudRequest(uint32_t(SelectedBaud())));
}

void Recorder::SearchFailed()
{
    resumeRecording_ = false;
    SetDevice("unknown");
    SetStatus("Connection failed");
    Stop(StopCause::SearchFailed);
}

// The binary receiver took the selected rate: the port follows it, and the
// next ticks ask for the version.
void Recorder::PortBaudSwitch()
{
    link_.SetPortBaud(SelectedBaud());
    baudSearchStep_ = LastStep;
}

void Recorder::ConnectionSucceeded()
{
    synchroTimer_.stop();
    const ReceiverDriver &driver = Driver();
    if (!driver.searchSetsReceiverRate && baudSearchStep_ != 0 && link_.HasLineRate()) {
        const int found = int(driver.searchRates[baudSearchStep_ - 1]);
        baudText_ = QString::number(found);
        emit BaudFound(found);
    }
    switch (driver.deviceNamesFile) {
    case DeviceNamesFile::Never:
        SetDevice("unknown");
        break;
    case DeviceNamesFile::UnlessChosen:
        if (fileChosen_)
            break;
        [[fallthrough]];
    case DeviceNamesFile::Always:
        SetFileName(DeviceFileName(deviceText_, portEntry_, driver.fileExtension), fileChosen_);
        break;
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
void Recorder::SendProtocolChange(Protocol to)
{
    if (!OpenSelectedPort())
        return;
    Send(Driver().protocolSwitch(to), [this] { link_.ClosePort(); }, true);
}
