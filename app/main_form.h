#pragma once
// The recorder's front panel: port, baud and protocol choice, the transport
// buttons, the information panel and the check boxes that show the other
// windows. It holds the recorder's state for the whole program and the
// receive dispatch through which every received byte enters.

#include "decoders.h"
#include "drop_down_combo_box.h"
#include "flat_speed_button.h"
#include "offscreen_bitmap.h"
#include "tool_form.h"
#include "toolkit_font.h"
#include "windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "read_cycle.h"
#include "record_file.h"
class IniFile;
class SerialLink;

// RecorderMode values.
enum RecorderModeValue : uint32_t {
    ModeSync = 1,
    ModeOpen = 2,
    ModePlay = 3,
    ModeFastPlay = 4,
    ModePause = 5,
    ModeStop = 6,
    ModeRecord = 7,
};

class TMainForm : public ToolForm {
    Q_OBJECT
public:
    TMainForm(Windows &windows, Decoders &decoders);
    ~TMainForm() override;

    // Runs once, when the window is first shown: settings, the start-up
    // argument (empty when none was given).
    void SetStartupArgument(const QString &path) { startupArgument_ = path; }

    // Recorder modes and transport.
    void SetMode(uint32_t mode);
    void EjectButtonClick(QObject *sender);
    void PlayButtonClick(QObject *sender);
    void RewindButtonClick(QObject *sender);
    void PauseButtonClick(QObject *sender);
    void StopButtonClick(QObject *sender);
    void ProtComboBoxChange(QObject *sender);
    void SoundButtonClick(QObject *sender);
    void ClockButtonClick(QObject *sender);

    // Recording.
    void RecordButtonClick(QObject *sender);
    void TimerStartRecording();
    void TimerStopRecording();

    // Connection search.
    void SynchroButtonClick(QObject *sender);
    void SynchroTimerTimer();
    void PortComboBoxDropDown();
    void WatchTimerTimer();

    // Receive dispatch.
    void ReceiveData(const uint8_t *bytes, int32_t length);
    void CountLineError();

    // Called by the playback thread, on this thread: a piece of the file,
    // and the end notice. Both are ignored from a thread that was told to end.
    void ReceivePlayback(const TReadCycle *cycle, const uint8_t *bytes, int32_t length);
    void PlaybackEnded(const TReadCycle *cycle);

    // Settings file and window group.
    void LoadSettings();
    void SaveSettings();
    void HandleStartupArgument();
    void HandleDroppedFile(const QString &path);
    void MoveGroup(int dx, int dy);

    // State read by the other windows.
    uint32_t RecorderMode = 0;
    int32_t ProtocolKind = ProtocolNmea;
    int64_t ReceivedBytes = 0;
    int32_t ErrorCount = 0;
    int32_t BaudSearchStep = 0;
    int32_t SilentTicks = 0;
    bool ResumeRecording = false;
    bool FileChosen = false;
    bool soundEnabled = false;
    int32_t StoredMaxAltUpDown = 0;
    int32_t StoredRUpDown = 0;
    int32_t MaxPoints = 10000;
    RawRecordFile RecordFile;

    // Controls, with the names of the window design.
    QWidget *TopPanel;
    QLabel *TopPanelCaption;
    FlatSpeedButton *CloseSpeedButton, *MinimizeSpeedButton;
    QLabel *TitleImage;
    DropDownComboBox *PortComboBox;
    QComboBox *BaudComboBox, *ProtComboBox;
    QCheckBox *RawDataCheckBox;
    QCheckBox *PositionCheckBox, *StatisticCheckBox, *SatellitesCheckBox, *VisualCheckBox, *ProfileCheckBox,
        *SNRCheckBox, *ControlCheckBox;
    FlatSpeedButton *SynchroButton, *EjectButton, *PlayButton, *RewindButton, *PauseButton, *StopButton,
        *RecordButton, *ClockButton, *SoundButton;
    QWidget *InfoPanel;
    QLabel *ActionImage, *ActionLabel;
    QLabel *DeviceLabel, *FileLabel, *ReceiveBytesLabel, *ErrorBytesLabel;
    QLabel *SoundLabel, *TimerLabel, *InfoLabel;
    QTimer *SynchroTimer, *WatchTimer;

    // The application title that SetMode sets (also the window title).
    QString ApplicationTitle() const { return windowTitle(); }
    const OffscreenBitmap &ActionBitmap() const { return actionBitmap_; }
    const TReadCycle *CurrentReadCycle() const { return readCycle_; }
    SerialLink &Link() { return *serialLink_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void SetControlStates(uint32_t mode);
    void ShowWindowFor(QCheckBox *box);
    void ResetStatistics();
    void ShowTimerState();
    // The point history, emptied with the capacity setting at play and
    // record starts, released at exit.
    void ResetPointHistory();
    void ReleasePointHistory();
    void ShowSize();
    void HandleNmeaByte(uint8_t b);
    void HandleBinrByte(uint8_t b);
    void HandleBinr2Byte(uint8_t b);
    void RepaintWindows();
    // The six display windows, in the dispatch's order.
    std::array<ToolForm *, 6> DisplayForms() const;
    void ShowHeldFrame();
    QString SideFileName() const;
    int SelectedBaud() const;
    QString PortName() const;
    void SendBaudRequest();
    void SendVersionRequest();
    void PortBaudSwitch();
    void ConnectionSucceeded(const QString &fileExtension);
    void SendProtocolChange(int from, int to);
    void ConfigureReceiverForRecording();
    // The recording's part of a stop; the failure to show, or empty.
    QString StopRecording();
    void RecordChunk(const uint8_t *bytes, int32_t length);
    // Tells the current playback thread to end; its end notice is then ignored.
    void EndPlayback();

    Windows &windows_;
    Decoders &decoders_;
    OffscreenBitmap actionBitmap_;
    // The windows are shown as frames, not after every piece.
    QElapsedTimer frameClock_;
    QTimer *heldFrameTimer_ = nullptr;
    std::unique_ptr<SerialLink> serialLink_;
    QPointer<TReadCycle> readCycle_;
    std::vector<QPointer<TReadCycle>> endingCycles_; // told to end, maybe still running
    QString startupArgument_;
    bool shown_ = false;
    bool sideFileSkipped_ = false; // the side file's name was the played file's
    bool stoppingRecording_ = false; // the recording stop takes in the last chunks
    bool dragging_ = false;
    QPoint dragStart_;
};
