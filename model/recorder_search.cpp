// The connection search: listen at the selected baud rate, then step through
// a fixed list of other rates until the receiver is recognised; binary
// receivers are told at each rate to switch to the selected one and are
// asked for their version, which names the device and the record file.
//
// A search that records once the receiver is found keeps what it hears at
// the current rate and records on the port it opened, so the recording
// begins with the reply that showed the receiver. After a silence the
// search waits at the recording's rate for as long as the receiver stays
// quiet, and only steps through the rates when it hears bytes that make no
// message there.
//
// Also the recording watchdog and the protocol change, which tells the
// receiver to switch.

#include "device_file_name.h"
#include "port_failure_text.h"
#include "recorder.h"

namespace {
constexpr int LastStep = 10; // also: the receiver switched, its version is awaited
// At most this much of what the search heard goes into the recording: the
// newest of it, with the reply that ended the search.
constexpr qsizetype MaxSearchBytes = 1 << 20;
} // namespace

// The user's search: a recording that the watchdog stopped is not resumed by it.
void Recorder::Synchronize()
{
    if (mode_ != RecorderMode::Stop)
        return;
    FinishPortWork();
    resumeRecording_ = false;
    StartSearch(false);
}

void Recorder::SynchronizeAndRecord()
{
    if (mode_ != RecorderMode::Stop)
        return;
    FinishPortWork();
    resumeRecording_ = true;
    StartSearch(false);
}

void Recorder::ResumeRecording()
{
    if (mode_ != RecorderMode::Stop)
        return;
    FinishPortWork();
    resumeRecording_ = true;
    StartSearch(true);
}

// A held search does not give up on a port that does not open: it tries
// again at each tick.
void Recorder::StartSearch(bool held)
{
    if (SelectedBaud() == 0) {
        SetStatus("Baud rate is not a number");
        return;
    }
    const PortOpening opening =
        OpenSelectedPort([this] { AskReceiver(); }, [this](PortResult result) { SearchPortFailed(result); });
    if (opening == PortOpening::Failed && !held) {
        resumeRecording_ = false;
        SetDevice("unknown");
        SetStatus(PortFailureText(PortName(), link_.LastResult()));
        return;
    }
    EnterSearch(held);
    if (opening == PortOpening::Failed)
        SetStatus(PortFailureText(PortName(), link_.LastResult()));
    else if (opening == PortOpening::Connecting)
        SetStatus("Connecting to " + PortName());
    else
        AskReceiver();
}

void Recorder::EnterSearch(bool held)
{
    heldSearch_ = held;
    baudSearchStep_ = 0;
    bytesThisTick_ = 0;
    messagesThisTick_ = 0;
    connectionFound_ = false;
    searchBytes_.clear();
    synchroTimer_.start(int(Driver().searchTickMs * timing_.searchTickScale + 0.5));
    errorCount_ = 0;
    emit ErrorsCounted(0);
    stream_->SelectInput(protocol_);
    SetMode(RecorderMode::Sync);
}

// The port is open at the selected rate: the search's first words there. A
// network connection has no rate of its own to show.
void Recorder::AskReceiver()
{
    SetStatus(link_.HasLineRate() ? "Connection baud: " + baudText_ : "Connection: " + PortName());
    RepeatRequest();
}

// On a network connection the rate is the far side's: the receiver is never
// told to change it, only asked for its version.
void Recorder::RepeatRequest()
{
    if (baudSearchStep_ == LastStep || !link_.HasLineRate())
        Send(Driver().versionRequest());
    else
        Send(Driver().baudRequest(uint32_t(SelectedBaud())));
}

// A port of a held search that was lost (unplugged, a connection dropped)
// or did not open: once a tick it is opened again at the selected rate.
void Recorder::ReopenForSearch()
{
    baudSearchStep_ = 0;
    stream_->SelectInput(protocol_);
    searchBytes_.clear();
    switch (OpenSelectedPort([this] { AskReceiver(); }, [this](PortResult result) { SearchPortFailed(result); })) {
    case PortOpening::Failed: {
        const QString why = PortFailureText(PortName(), link_.LastResult());
        if (statusText_ != why)
            SetStatus(why);
        break;
    }
    case PortOpening::Connecting:
        break;
    case PortOpening::Open:
        AskReceiver();
        break;
    }
}

// A network connection of the search failed after all.
void Recorder::SearchPortFailed(PortResult result)
{
    if (mode_ != RecorderMode::Sync)
        return;
    const QString why = PortFailureText(PortName(), result);
    if (heldSearch_) {
        if (statusText_ != why)
            SetStatus(why);
        return; // tried again at the next tick
    }
    resumeRecording_ = false;
    SetDevice("unknown");
    SetStatus(why);
    Stop(StopCause::SearchFailed);
}

void Recorder::SearchTick()
{
    if (mode_ != RecorderMode::Sync)
        return;
    const bool heard = bytesThisTick_ > 0;
    const bool talking = messagesThisTick_ > 0;
    bytesThisTick_ = 0;
    messagesThisTick_ = 0;
    if (heldSearch_) {
        if (link_.Connecting())
            return;
        if (portLost_ || !link_.IsOpen()) {
            ReopenForSearch();
            return;
        }
        // Quiet, or talking at this rate: the receiver has kept its rate.
        if (!heard || talking) {
            RepeatRequest();
            return;
        }
        heldSearch_ = false; // bytes that make no message: it speaks at another rate now
    }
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
    stream_->SelectInput(protocol_);
    searchBytes_.clear();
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
    if (baudSearchStep_ != 0 && baudSearchStep_ != LastStep)
        searchBytes_.clear(); // heard at another rate
    link_.SetPortBaud(SelectedBaud());
    baudSearchStep_ = LastStep;
}

// Called by the reply that shows the receiver; the rest of the reply's
// chunk is taken in before the search ends (ReceiveSearchData).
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
    connectionFound_ = true;
}

// What the port delivers while the search runs.
void Recorder::ReceiveSearchData(const uint8_t *bytes, int32_t length)
{
    bytesThisTick_ += length;
    if (resumeRecording_) {
        if (searchBytes_.size() + length > MaxSearchBytes)
            searchBytes_.clear();
        searchBytes_.append(reinterpret_cast<const char *>(bytes), length);
    }
    Dispatch(bytes, length);
    if (!connectionFound_)
        return;
    connectionFound_ = false;
    if (resumeRecording_)
        RecordFoundReceiver();
    else
        Stop(StopCause::ConnectionFound);
}

// The recording starts on the search's port with what the search heard at
// the receiver's rate, its reply included, as if it had come just now.
void Recorder::RecordFoundReceiver()
{
    const QByteArray heard = std::exchange(searchBytes_, {});
    resumeRecording_ = false;
    heldSearch_ = false;
    if (BeginRecording() && !heard.isEmpty())
        ReceiveData(reinterpret_cast<const uint8_t *>(heard.constData()), int32_t(heard.size()));
}

// The recording watchdog: three ticks without a message end the file, and
// the search waits on the open port, at the rate the receiver had, to
// record on into the next file as soon as it speaks again. Once a tick the
// side file is flushed, so that a crash or a power cut costs it at most a
// second.
void Recorder::WatchTick()
{
    if (mode_ != RecorderMode::Record || stoppingRecording_)
        return;
    sideWriter_.Flush();
    if (++silentTicks_ < SilentTicksToStop)
        return;
    EndFileForSilence();
}

void Recorder::EndFileForSilence()
{
    watchTimer_.stop();
    sequencer_.Cut(); // the rest of the receiver's configuration is not needed
    spaceTimer_.stop();
    waitingForSpace_ = false;
    CloseRecordFiles(true);
    emit ControlAvailable(false);
    if (!streamNote_.isEmpty())
        SetStatus(streamNote_);
    streamNote_.clear();
    resumeRecording_ = true;
    emit SilenceDetected();
    EnterSearch(true);
    if (portLost_ || !link_.IsOpen())
        ReopenForSearch();
    else
        AskReceiver();
}

// Tells the receiver on the selected port to switch protocol, and closes
// the port once it has had the time to take it; with a port that does not
// open ("NONE") nothing is sent.
void Recorder::SendProtocolChange(Protocol to)
{
    const CommandSequence change = Driver().protocolSwitch(to); // in the protocol it speaks now
    auto send = [this, change] { Send(change, [this] { link_.ClosePort(); }, true); };
    if (OpenSelectedPort(send) == PortOpening::Open)
        send();
}
