#pragma once
// The recorder's front panel: port, baud and protocol choice, the transport
// buttons, the information panel and the check boxes that show the other
// windows. It shows the recorder's state and turns the user's clicks into
// its intents; its window group places the other windows, and its settings
// store keeps the choices between runs.

#include "accuracy_session.h"
#include "drop_down_combo_box.h"
#include "flat_speed_button.h"
#include "offscreen_bitmap.h"
#include "recorder.h"
#include "settings_store.h"
#include "tool_form.h"
#include "toolkit_font.h"
#include "window_group.h"
#include "windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

class QFileDialog;
class ToneOutput;

class TMainForm : public ToolForm {
    Q_OBJECT
public:
    TMainForm(Windows &windows, Recorder &recorder, AccuracySession &session, ToneOutput &tone);
    ~TMainForm() override;

    // The status line at start where the compositor places the windows.
    static inline const QString NotTiledNotice = QStringLiteral("Wayland: windows not tiled");

    // Runs once, when the window is first shown: settings, the start-up
    // argument (empty when none was given).
    void SetStartupArgument(const QString &path)
    {
        startupArgument_ = path;
        settings_.SetStartedWithFile(!path.isEmpty());
    }

    // Handlers of the controls, with the names of the window design.
    void SynchroButtonClick(QObject *sender);
    void EjectButtonClick(QObject *sender);
    void PlayButtonClick(QObject *sender);
    void RewindButtonClick(QObject *sender);
    void PauseButtonClick(QObject *sender);
    void StopButtonClick(QObject *sender);
    void RecordButtonClick(QObject *sender);
    void ClockButtonClick(QObject *sender);
    void SoundButtonClick(QObject *sender);
    // Shows the corrections window beside the main one, or hides it.
    void CorrectionsButtonClick(QObject *sender);
    void ProtComboBoxChange(QObject *sender);
    void PortComboBoxDropDown();

    void HandleStartupArgument();
    void HandleDroppedFile(const QString &path);
    void ShowTimerState(bool armed);

    WindowGroup &Group() { return group_; }
    SettingsStore &Settings() { return settings_; }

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
        *RecordButton, *ClockButton, *SoundButton, *CorrectionsButton;
    QWidget *InfoPanel;
    QLabel *ActionImage, *ActionLabel;
    QLabel *DeviceLabel, *FileLabel, *ReceiveBytesLabel, *ErrorBytesLabel;
    QLabel *SoundLabel, *TimerLabel, *InfoLabel;

    // Shows a mode: its word, symbol and the application title.
    void ShowMode(RecorderMode mode);
    // The application title that the mode sets (also the window title).
    QString ApplicationTitle() const { return windowTitle(); }
    const OffscreenBitmap &ActionBitmap() const { return actionBitmap_; }
    // The open-file dialog while it is shown.
    QFileDialog *FileDialog() const { return fileDialog_; }

signals:
    // The recorder's mode is shown: the other windows may show their frame.
    void ModeShown();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildControls();
    void ConnectRecorder();
    void SetControlStates(RecorderMode mode);
    void ShowSound(bool on);
    void ShowControlAvailable(bool available);
    void SoundSilenceAlert();

    Windows &windows_;
    Recorder &recorder_;
    ToneOutput &tone_;
    OffscreenBitmap actionBitmap_;
    QFileDialog *fileDialog_ = nullptr;
    RecorderMode shownMode_ = RecorderMode::Stop;
    WindowGroup group_;
    SettingsStore settings_;
    QString startupArgument_;
    bool shown_ = false;
    bool dragging_ = false;
    QPoint dragPointer_; // on the screen
};
