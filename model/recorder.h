#pragma once
// The recorder: what the program does with a receiver's stream, apart from
// showing it. It owns the decoders' input: the serial link, the playback of
// files, recording into numbered files with the side NMEA file, the
// connection search and the recording watchdog, and the commands the
// receiver needs, which it spaces out with timers instead of sleeping.
//
// Everything happens on the thread that owns the recorder. The windows learn
// of changes through its signals and ask for changes through its intents;
// each decoded message is announced once, as a value.

#include "command_sequencer.h"
#include "correction_queue.h"
#include "nmea_writer.h"
#include "receiver_driver.h"
#include "receiver_stream.h"
#include "playback_loop.h"
#include "playback_pacer.h"
#include "record_file.h"
#include "recorder_types.h"
#include "serial_link.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

// The recorder's waits, in milliseconds. Tests shorten them.
struct RecorderTiming {
    // Scales the search's ticks, which the protocol's driver gives.
    double searchTickScale = 1.0;
    int watchTickMs = 1000;
    // While the disk is full: how often free space is looked for, and how
    // often the status line says "Disk is full" again.
    int spaceCheckMs = 5000;
    int fullNoticeMs = 60000;
    // Between a played file's last piece and the end of the playback.
    int playbackEndMs = 200;
    // Scales the pauses that the receiver needs between commands.
    double commandPauseScale = 1.0;
    // Scales normal play's pace: 1 plays at the recording's own pace, 0 as
    // fast as normal play's pieces go.
    double playbackPaceScale = 1.0;
};

class Recorder : public QObject {
    Q_OBJECT
public:
    static constexpr int SilentTicksToStop = 3;
    // The record file is closed and opened again each time the count of
    // received bytes crosses a multiple of this, so that a crash of the
    // program leaves a file closed at most this long ago.
    static constexpr int64_t ReopenSpan = 128 * 1024;
    // Free space a new record file needs before it is made, when full disks are waited out.
    static constexpr int64_t MinFreeBytes = 1 << 20;

    explicit Recorder(QObject *parent = nullptr);
    ~Recorder() override;

    void SetTiming(const RecorderTiming &timing) { timing_ = timing; }
    const RecorderTiming &Timing() const { return timing_; }

    // State.
    RecorderMode Mode() const { return mode_; }
    Protocol ProtocolKind() const { return protocol_; }
    int64_t ReceivedBytes() const { return receivedBytes_; }
    int32_t ErrorCount() const { return errorCount_; }
    const QString &FileName() const { return fileName_; }
    const QString &DeviceText() const { return deviceText_; }
    const QString &StatusText() const { return statusText_; }
    bool SoundEnabled() const { return soundEnabled_; }
    bool ResumesRecording() const { return resumeRecording_; }
    // Whether a recording is being ended: the receiver is told to stop, and
    // what it still sends is recorded.
    bool StoppingRecording() const { return stoppingRecording_; }
    int32_t BaudSearchStep() const { return baudSearchStep_; }
    // Commands or a stop are still spaced out in time (the receiver's
    // configuration, a protocol change, the end of a recording).
    bool CommandsPending() const { return sequencer_.Busy(); }
    // What the stream has told of the receiver: solution and satellites.
    const ReceiverState &State() const { return stream_->State(); }
    SerialLink &Link() { return link_; }
    QTimer &SynchroTimer() { return synchroTimer_; }
    QTimer &WatchTimer() { return watchTimer_; }
    const PlaybackLoop *Playback() const { return playback_; }
    const RawRecordFile &RecordFile() const { return recordFile_; }
    // The selected baud rate as a decimal number; 0 when the text is not one.
    int SelectedBaud() const;
    // The selected port's name: its entry up to the first blank ("ttyUSB0").
    QString PortName() const;

    // The user's choices in the main window.
    void SetPortEntry(const QString &entry) { portEntry_ = entry; }
    void SetBaudText(const QString &text) { baudText_ = text; }
    void SetRawData(bool on) { rawData_ = on; }
    bool RawData() const { return rawData_; }
    // The file to play or to record into, relative to the current folder;
    // chosen: picked by the user (a found receiver then does not rename it).
    void SetFileName(const QString &name, bool chosen = false);
    // Whole NMEA sentences of what is recorded or played, as they are
    // decoded: an NMEA receiver's own (well-formed ones, written anew from
    // their fields), the side file's for the binary protocols, whether or
    // not the side file could be written. Empty: none.
    void SetNmeaOutput(NmeaWriter::Echo output) { sideWriter_.SetEcho(std::move(output)); }
    // A recording taken as it is, with its protocol: nothing is sent to a receiver.
    void AdoptRecording(const QString &name, Protocol protocol);

    // Intents.
    void Synchronize();
    // Searches, and once the receiver is found records as Record does,
    // from the reply that showed it and on the port the search opened; a
    // recording the watchdog stops resumes as ever.
    void SynchronizeAndRecord();
    // The same after an earlier recording: the receiver's rate is known, so
    // the search waits at it for as long as the receiver stays quiet.
    void ResumeRecording();
    // A recording that meets a full disk waits for free space instead of
    // stopping: no file is made meanwhile, what the receiver sends is lost,
    // and the recording goes on in the next numbered file once there is
    // space again. For a recording left unattended.
    void SetWaitsForSpace(bool on) { waitsForSpace_ = on; }
    bool WaitingForSpace() const { return waitingForSpace_; }
    // Closes the record file (and its side file) between two chunks and
    // records on into the next free numbered name: no byte is lost or
    // written twice across the cut. Only while recording; false when the
    // next file could not be made (the recording then stops as on a write failure).
    bool CutRecordFile();
    void Play();
    void FastPlay();
    void Pause();
    void Stop(StopCause cause = StopCause::User);
    void Record();
    // The protocol of the list: tells the receiver on the selected port to switch.
    void SelectProtocol(Protocol protocol);
    void SetSoundEnabled(bool on);
    void ToggleSound() { SetSoundEnabled(!soundEnabled_); }
    void TimerStartRecording();
    void TimerStopRecording();
    // A status of a window's or of the first fix's: a recording's
    // "Receive..." takes its place only after ShownStatusMs.
    static constexpr int ShownStatusMs = 5000;
    void ShowStatus(const QString &text);
    // A command of the user's (the control window's), framed. It goes out
    // after the commands still being spaced out, such as the receiver's
    // configuration at the start of a recording, never between them. While
    // a recording is being stopped it is refused, and the status line says
    // so: the receiver has been told to stop sending. False when refused.
    // `written` runs once the command has been written to the port.
    bool SendUserCommand(const uint8_t *bytes, size_t count, std::function<void()> written = {});
    // Corrections for the receiver (RTCM 3 from a caster). They go to the
    // port only while recording, after the receiver's set-up commands and
    // never between commands still being spaced out, and never while a
    // recording stops; outside a recording (a search among them) they are
    // dropped. Nothing waits: what the port does not take at once waits in
    // a bounded queue, whose oldest bytes go when it overflows.
    void SendCorrections(const uint8_t *bytes, size_t count);
    // Bytes of corrections dropped by the queue's overflow.
    uint64_t DroppedCorrections() const { return corrections_->Dropped(); }
    // The decoder of the stream, with its records of the last frame.
    const ReceiverInput &Input() const { return stream_->Input(); }
    // The receiver's restart, sent as the user's commands are; once written
    // RestartWritten says when. Only while recording; false when refused.
    bool SendRestart(RestartKind kind);
    // When the reader read the chunk being handled, on LinkClockMs().
    int64_t ChunkReadMs() const { return link_.ChunkReadMs(); }
    // Opening and closing the file dialog.
    void BeginFileChoice();
    void EndFileChoice();

    // One tick of the search and of the watchdog (their timers call them).
    void SearchTick();
    void WatchTick();

    // The receive dispatch: every byte the link or the playback delivers.
    void ReceiveData(const uint8_t *bytes, int32_t length);
    void CountLineError();

signals:
    void ModeChanged(RecorderMode mode);
    void ProtocolChanged(Protocol protocol);
    void BytesCounted(qint64 bytes);
    void ErrorsCounted(int errors);
    void StatusChanged(const QString &text);
    void DeviceChanged(const QString &text);
    void FileChanged(const QString &name);
    // The search found an NMEA receiver at this rate, now the selected one.
    void BaudFound(int baud);
    void SoundChanged(bool on);
    // The control window may be used (while recording).
    void ControlAvailable(bool available);
    // The watchdog ended the record file: no message for three ticks.
    void SilenceDetected();
    // A new stream starts (play or record): the windows start afresh.
    void StreamStarting();
    // A message or sentence was decoded outside the search and taken into
    // State(); the update holds what it changed.
    void MessageDecoded(const ReceiverUpdate &update);
    // A chunk has been handled: a moment to show the windows.
    void ChunkHandled();
    // A restart's last command went to the port at `atMs`, on LinkClockMs().
    void RestartWritten(RestartKind kind, qint64 atMs);

private:
    void SetMode(RecorderMode mode);
    void SetStatus(const QString &text);
    void SetDevice(const QString &text);
    void ResetCounters();
    // Ends what a sequence left to do with the port, before the port is used anew.
    void FinishPortWork();
    int Pause(int ms) const;
    const ReceiverDriver &Driver() const { return DriverOf(protocol_); }
    enum class PortOpening { Failed, Open, Connecting };
    // Opens the selected port. A network address is connected to in the
    // background: `connected` runs once it is, `refused` with the reason
    // when it is not. Failed: LastResult() of the link says why.
    PortOpening OpenSelectedPort(std::function<void()> connected = {},
                                 std::function<void(PortResult)> refused = {});
    void PortConnected(PortResult result);
    // Writes a sequence's commands with their pauses, then runs `then` once
    // its settle time has passed; a cut sequence runs `then` only when it must.
    void Send(const CommandSequence &sequence, std::function<void()> then = {}, bool thenMustRun = false);

    // Dispatch: each frame of the stream, in the search or outside it.
    void Dispatch(const uint8_t *bytes, int32_t length);
    void ListenForReply(const InputFrame &frame);
    void TakeFrame(const InputFrame &frame, const ReceiverUpdate &update);
    void ShowDevice();
    void ReceiveSearchData(const uint8_t *bytes, int32_t length);
    void CountBytes(const uint8_t *bytes, int32_t length);

    // Playback and the side file.
    QString SideFileName() const;
    QString PlaybackSideFile() const;
    void OpenSideFile(const QString &name);
    void CloseSideFile();
    void ReceivePiece(const uint8_t *bytes, int32_t length);
    size_t PacePiece(const uint8_t *ahead, size_t available, int &waitMs);
    void ReleaseHeldFrame();
    void ShowReadingProgress();
    int64_t PaceClockMs() const;
    void PlaybackEnded();
    void EndPlayback();

    // Recording.
    // On the open port: makes the record files, enters REC and asks the
    // receiver for its messages; false (the reason shown, the port closed)
    // when no file could be made.
    bool BeginRecording();
    // Creates the record file under the first free numbered name and opens
    // its side file; 0, or the errno value of the failed creation.
    int OpenRecordFiles();
    // Closes both; with dropEmpty a record file that took no byte goes, with its side file.
    void CloseRecordFiles(bool dropEmpty);
    void ConfigureReceiverForRecording();
    // Writes a chunk received in REC; how many of its bytes went into the file.
    size_t RecordChunk(const uint8_t *bytes, int32_t length);
    void RecordFailed(int error);
    bool SpaceToRecord() const;
    void WaitForSpace();
    void SpaceCheckTick();
    void SayDiskFull();
    void StopRecording(StopCause cause);
    void FinishRecordingStop(StopCause cause);

    // Search.
    void StartSearch(bool held);
    void EnterSearch(bool held);
    void AskReceiver();
    void RepeatRequest();
    void ReopenForSearch();
    void SearchPortFailed(PortResult result);
    void SearchFailed();
    void PortBaudSwitch();
    void ConnectionSucceeded();
    void RecordFoundReceiver();
    void EndFileForSilence();
    void SendProtocolChange(Protocol to);

    // Corrections.
    bool CorrectionsMayGo() const;
    void FlushCorrections();

    std::unique_ptr<ReceiverStream> stream_;
    NmeaWriter sideWriter_;
    RecorderTiming timing_;
    SerialLink link_;
    CommandSequencer sequencer_;
    QTimer synchroTimer_;
    QTimer watchTimer_;
    QTimer spaceTimer_;
    QElapsedTimer fullNotice_; // since "Disk is full" was last said
    QElapsedTimer shownStatus_; // since a window's (or the first fix's) status was shown
    QPointer<PlaybackLoop> playback_;
    PlaybackPacer pacer_;
    QElapsedTimer paceClock_;
    RawRecordFile recordFile_;
    std::unique_ptr<CorrectionQueue> corrections_ = std::make_unique<CorrectionQueue>();
    QTimer correctionTimer_;

    RecorderMode mode_ = RecorderMode::Stop;
    Protocol protocol_ = Protocol::Nmea;
    int64_t receivedBytes_ = 0;
    int32_t errorCount_ = 0;
    int32_t baudSearchStep_ = 0;
    int32_t silentTicks_ = 0;
    bool resumeRecording_ = false;
    bool fileFromCut_ = false; // the open record file was made by a cut, not by the start
    // The search: it waits at the known rate while the receiver is quiet;
    // what it heard this tick; the reply that found the receiver, acted on
    // once its chunk is taken in; and, for a search that records once it
    // finds the receiver, the bytes heard at the current rate.
    bool heldSearch_ = false;
    int64_t bytesThisTick_ = 0;
    int32_t messagesThisTick_ = 0;
    bool connectionFound_ = false;
    QByteArray searchBytes_;
    bool portLost_ = false;
    std::function<void()> whenConnected_;
    std::function<void(PortResult)> whenRefused_;
    bool waitsForSpace_ = false;
    bool waitingForSpace_ = false;
    bool fileChosen_ = false;
    bool soundEnabled_ = false;
    bool rawData_ = false;
    // Said when the stream ends: where the side file went, or why it is not whole.
    QString streamNote_;
    bool stoppingRecording_ = false;
    QString fileName_ = "rgfile.nme";
    QString deviceText_ = "unknown";
    QString statusText_;
    QString portEntry_ = "NONE";
    QString baudText_ = "4800";
};
