// The recorder's state, its modes and the transport: play, fast play, pause
// and stop, the protocol change and the file choice.

#include "recorder.h"
#include "record_file_name.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

Recorder::Recorder(QObject *parent) : QObject(parent), stream_(std::make_unique<ReceiverStream>())
{
    // These callbacks capture this. The one for a lost port only raises portLost_, which
    // OpenSelectedPort lowers again before the next attempt.
    link_.SetReceiver([this](const uint8_t *bytes, int32_t length) { ReceiveData(bytes, length); },
                      [this] { CountLineError(); }, [this](PortResult result) { PortConnected(result); },
                      [this] { portLost_ = true; });
    // Started once and left running: PaceClockMs reads its elapsed time, which has no meaning for
    // a timer that was never started.
    paceClock_.start();
    connect(&synchroTimer_, &QTimer::timeout, this, &Recorder::SearchTick);
    connect(&watchTimer_, &QTimer::timeout, this, &Recorder::WatchTick);
    connect(&spaceTimer_, &QTimer::timeout, this, &Recorder::SpaceCheckTick);
    connect(&correctionTimer_, &QTimer::timeout, this, &Recorder::FlushCorrections);
}

// Nothing waits here: a recording being stopped ends at once, the port
// closes (its reader delivers nothing more), and the files are closed.
Recorder::~Recorder()
{
    // The cut comes first because it may still run a final step marked as one that must run, and
    // that step should find the port and files open.
    sequencer_.Cut();
    EndPlayback();
    link_.ClosePort();
    sideWriter_.Close();
    recordFile_.Close();
}

void Recorder::SetMode(RecorderMode mode)
{
    mode_ = mode;
    emit ModeChanged(mode);
}

void Recorder::SetStatus(const QString &text)
{
    statusText_ = text;
    emit StatusChanged(text);
}

void Recorder::ShowStatus(const QString &text)
{
    SetStatus(text);
    shownStatus_.start();
}

void Recorder::SetDevice(const QString &text)
{
    deviceText_ = text;
    emit DeviceChanged(text);
}

void Recorder::SetFileName(const QString &name, bool chosen)
{
    fileName_ = name;
    fileChosen_ = chosen;
    emit FileChanged(name);
}

void Recorder::AdoptRecording(const QString &name, Protocol protocol)
{
    if (protocol != protocol_) {
        protocol_ = protocol;
        emit ProtocolChanged(protocol);
    }
    // The name counts as not chosen by the user, since the second argument keeps its default of
    // false.
    SetFileName(name);
}

void Recorder::SetSoundEnabled(bool on)
{
    soundEnabled_ = on;
    emit SoundChanged(on);
}

void Recorder::ResetCounters()
{
    receivedBytes_ = 0;
    errorCount_ = 0;
    emit BytesCounted(0);
    emit ErrorsCounted(0);
}

// Rounds to the nearest millisecond: 30 ms at a scale of 0.25 is 7.5, and adding 0.5 before the
// truncation gives 8.
int Recorder::Pause(int ms) const { return int(ms * timing_.commandPauseScale + 0.5); }

Recorder::PortOpening Recorder::OpenSelectedPort(std::function<void()> connected,
                                                 std::function<void(PortResult)> refused)
{
    // Callbacks left from an earlier attempt go first, so that they cannot answer for this
    // connection.
    whenConnected_ = nullptr;
    whenRefused_ = nullptr;
    portLost_ = false;
    if (!link_.OpenPort(PortName(), SelectedBaud(), Driver().parity, protocol_))
        return PortOpening::Failed;
    // A port that is open at once runs neither callback; the caller carries on from the returned
    // value.
    if (!link_.Connecting())
        return PortOpening::Open;
    whenConnected_ = std::move(connected);
    whenRefused_ = std::move(refused);
    return PortOpening::Connecting;
}

void Recorder::PortConnected(PortResult result)
{
    // Both are taken out of the members before either runs, so each runs at most once, and a
    // callback that opens a port again can store new ones without losing them here.
    const auto connected = std::exchange(whenConnected_, nullptr);
    const auto refused = std::exchange(whenRefused_, nullptr);
    if (result == PortResult::Ok) {
        if (connected)
            connected();
    } else if (refused) {
        refused(result);
    }
}

void Recorder::Send(const CommandSequence &sequence, std::function<void()> then, bool thenMustRun)
{
    for (const FramedCommand &command : sequence) {
        // A command is written directly only when nothing is queued ahead of it. With pauses of 0,
        // 100 and 0 ms on an idle sequencer, the first goes out now, the second after 100 ms, and
        // the third queues behind it despite its zero pause. Queued commands are captured by
        // value, as the sequence may be gone by then.
        if (command.pauseBeforeMs == 0 && !sequencer_.Busy())
            link_.WritePort(command.bytes, command.length);
        else
            sequencer_.Then(Pause(command.pauseBeforeMs),
                            [this, command] { link_.WritePort(command.bytes, command.length); });
    }
    if (!then)
        return;
    if (sequence.settleMs == 0 && !sequencer_.Busy())
        then();
    else
        sequencer_.Then(Pause(sequence.settleMs), std::move(then), thenMustRun);
}

bool Recorder::SendUserCommand(const uint8_t *bytes, size_t count, std::function<void()> written)
{
    if (stoppingRecording_) {
        SetStatus("Not sent: the recording is stopping");
        return false;
    }
    if (!sequencer_.Busy()) {
        link_.WritePort(bytes, count);
        if (written)
            written();
        return true;
    }
    // The bytes are copied because the caller's buffer need not outlive this call. True therefore
    // means accepted, not yet written; `written` tells of the writing itself.
    sequencer_.Then(0, [this, command = QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(count)),
                        written = std::move(written)] {
        link_.WritePort(reinterpret_cast<const uint8_t *>(command.constData()), size_t(command.size()));
        if (written)
            written();
    });
    return true;
}

bool Recorder::SendRestart(RestartKind kind)
{
    if (mode_ != RecorderMode::Record)
        return false;
    const CommandSequence sequence = Driver().restart(kind);
    for (const FramedCommand &command : sequence) {
        // The loop variable refers into the sequence itself, so comparing addresses finds the last
        // command. Only that one carries the announcement.
        const bool last = &command == sequence.end() - 1;
        std::function<void()> written;
        if (last)
            written = [this, kind] { emit RestartWritten(kind, LinkClockMs()); };
        if (!SendUserCommand(command.bytes, command.length, std::move(written)))
            return false;
    }
    return true;
}

int Recorder::SelectedBaud() const
{
    bool ok = false;
    const int baud = baudText_.trimmed().toInt(&ok, 10);
    // Text that is no number, overflows an int, or is zero or negative gives 0.
    return ok && baud > 0 ? baud : 0;
}

// "ttyUSB0 adapter" gives "ttyUSB0"; an entry without a blank is taken whole, and one starting
// with a blank gives an empty name.
QString Recorder::PortName() const { return portEntry_.section(' ', 0, 0); }

// Also gives up a connection still being made for an earlier intent.
void Recorder::FinishPortWork()
{
    sequencer_.Cut();
    if (link_.Connecting())
        link_.ClosePort();
}

// In this mode Play and TimerStartRecording do nothing, so neither can start on a file name still
// being chosen.
void Recorder::BeginFileChoice() { SetMode(RecorderMode::Open); }

void Recorder::EndFileChoice() { SetMode(RecorderMode::Stop); }

// The side NMEA file: the recording's name up to and including its first ".", then "nme".
QString Recorder::SideFileName() const
{
    return QFile::decodeName(SideFileNameOf(QFile::encodeName(fileName_).toStdString()).c_str());
}

void Recorder::Play()
{
    switch (mode_) {
    case RecorderMode::Stop: {
        FinishPortWork();
        // The file is opened before the counters, stream or side file are touched, so a failure
        // leaves the mode at Stop and the last stream's figures in place.
        std::unique_ptr<PlaybackFile> file = OpenPlaybackFile(fileName_);
        if (!file) {
            SetStatus("File open error");
            return;
        }
        SetStatus("File reading... 0%");
        ResetCounters();
        stream_->Select(protocol_);
        streamNote_.clear();
        emit StreamStarting();
        if (Driver().sideFile) {
            const QString side = PlaybackSideFile();
            // A differing name means the usual side file is being kept; the note waits in
            // streamNote_ until Stop shows it.
            if (side != SideFileName())
                streamNote_ = "Side file " + side + " (" + SideFileName() + " kept)";
            OpenSideFile(side);
        }
        // A fresh pacer, so that no frame held from an earlier playback reaches this one.
        pacer_ = PlaybackPacer();
        playback_ = new PlaybackLoop(
            std::move(file), [this](const uint8_t *bytes, int32_t length) { ReceivePiece(bytes, length); },
            [this](const uint8_t *ahead, size_t available, int &waitMs) {
                return PacePiece(ahead, available, waitMs);
            },
            [this] { PlaybackEnded(); }, timing_.playbackEndMs, this);
        break;
    }
    // A playback already under way is not reopened: it goes on from where it is, at normal pace.
    case RecorderMode::Play:
    case RecorderMode::FastPlay:
    case RecorderMode::Pause:
        break;
    default:
        return;
    }
    if (playback_) {
        // Start is given the present time on each resumption, because the clock runs on through a
        // pause or fast play.
        pacer_.Start(PaceClockMs(), SelectedBaud());
        playback_->SetFast(false);
        playback_->Release();
    }
    SetMode(RecorderMode::Play);
}

void Recorder::FastPlay()
{
    Play();
    // Still another mode means that the file did not open or that playing is not allowed now.
    if (mode_ != RecorderMode::Play)
        return;
    playback_->SetFast(true);
    SetMode(RecorderMode::FastPlay);
}

void Recorder::Pause()
{
    if (mode_ != RecorderMode::Play && mode_ != RecorderMode::FastPlay)
        return;
    if (playback_)
        playback_->Hold();
    SetMode(RecorderMode::Pause);
}

void Recorder::Stop(StopCause cause)
{
    // Only the user's stop gives up the intention to resume; the other causes leave it as it was.
    if (cause == StopCause::User)
        resumeRecording_ = false;
    if (mode_ == RecorderMode::Stop && link_.Connecting())
        link_.ClosePort(); // a recording that waited for its connection
    switch (mode_) {
    case RecorderMode::Sync:
        if (cause == StopCause::User)
            SetDevice("unknown");
        synchroTimer_.stop();
        link_.ClosePort();
        break;
    case RecorderMode::Play:
    case RecorderMode::FastPlay:
    case RecorderMode::Pause:
        // This must precede the closing of the side file: the held frame goes through TakeFrame,
        // which may write a sentence there.
        ReleaseHeldFrame(); // its bytes were taken
        EndPlayback();
        CloseSideFile();
        break;
    case RecorderMode::Record:
        // The shared ending below is skipped, so the mode does not become Stop here while the
        // receiver is still being told to stop.
        StopRecording(cause); // ends in its own time
        return;
    default:
        break;
    }
    if (cause == StopCause::User)
        SetStatus("");
    // Shown after the clearing above, so the note outlasts even a user's stop.
    if (!streamNote_.isEmpty())
        SetStatus(streamNote_);
    streamNote_.clear();
    SetMode(RecorderMode::Stop);
}

void Recorder::EndPlayback()
{
    if (!playback_)
        return;
    playback_->End();
    // PlaybackEnded arrives from inside the loop's own callback, where deleting it directly would
    // destroy the object still running. The pointer is cleared at once, which makes a second call
    // harmless.
    playback_->deleteLater(); // it may be the caller
    playback_ = nullptr;
}

// Fast play: the pieces go as fast as they are taken, after what normal
// play held.
void Recorder::ReceivePiece(const uint8_t *bytes, int32_t length)
{
    ReleaseHeldFrame();
    // Counts the bytes and emits ChunkHandled as well; the progress line relies on that count
    // being up to date.
    ReceiveData(bytes, length);
    ShowReadingProgress();
}

// Normal play: the pacer takes the bytes through the stream and holds each
// solution until the recording's clock says it is due.
size_t Recorder::PacePiece(const uint8_t *ahead, size_t available, int &waitMs)
{
    int64_t wait = 0;
    const size_t length = pacer_.NextPiece(*stream_, ahead, available, PaceClockMs(), wait,
                                           [this](const InputFrame &frame, const ReceiverUpdate &update) {
                                               TakeFrame(frame, update);
                                           });
    // The pacer's wait is in recording time and becomes wall time here: 200 ms at a scale of 0.5
    // is a wait of 100 ms.
    waitMs = int(double(wait) * timing_.playbackPaceScale + 0.5);
    // These bytes bypass ReceiveData, so the counting and the signal are done here. A length of
    // zero means only waiting, with nothing to count.
    if (length > 0) {
        CountBytes(ahead, int32_t(length));
        emit ChunkHandled();
        ShowReadingProgress();
    }
    return length;
}

void Recorder::ReleaseHeldFrame()
{
    pacer_.Release(*stream_, [this](const InputFrame &frame, const ReceiverUpdate &update) { TakeFrame(frame, update); });
}

void Recorder::ShowReadingProgress()
{
    // A handler of a signal emitted while the piece was taken may have ended the playback.
    if (!playback_)
        return;
    const int64_t fileLength = playback_->FileLength();
    // Works in whole KiB: 5000 bytes of a 10240-byte file are 4 of 10, so 40%. Files up to 1024
    // bytes show 100 at once; for longer ones the divisor is at least 1.
    const int64_t percent = fileLength <= 1024 ? 100 : 100 * (receivedBytes_ / 1024) / (fileLength / 1024);
    SetStatus("File reading... " + QString::number(percent) + "%");
}

// The pacer's clock: milliseconds of the recording's time, which pass
// faster than the wall clock's when the pace is scaled.
int64_t Recorder::PaceClockMs() const
{
    // The inverse of PacePiece's scaling: at 0.5, 100 ms of wall time count as 200. A scale of 0
    // would divide by zero, so the clock then stands at 0 and the waits scale to nothing.
    return timing_.playbackPaceScale > 0 ? int64_t(double(paceClock_.elapsed()) / timing_.playbackPaceScale) : 0;
}

void Recorder::PlaybackEnded()
{
    // Cleared before Stop, which may put the stream's note in its place; the other order would
    // wipe that note.
    SetStatus("");
    Stop(StopCause::EndOfFile);
}

void Recorder::SelectProtocol(Protocol selected)
{
    if (protocol_ == selected)
        return;
    FinishPortWork();
    SetFileName(DriverOf(selected).defaultRecordFile);
    // Sent while protocol_ still holds the old value, so Driver() answers for the protocol in use
    // until now.
    SendProtocolChange(selected);
    protocol_ = selected;
    emit ProtocolChanged(selected);
}

void Recorder::TimerStartRecording()
{
    // A timer never interrupts a search, a playback or a running recording.
    if (mode_ == RecorderMode::Stop)
        Record();
}

void Recorder::TimerStopRecording()
{
    if (mode_ == RecorderMode::Record) {
        SetStatus("");
        Stop(StopCause::Timer);
    }
}
