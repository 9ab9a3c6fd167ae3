#pragma once
// The recorder's front panel: port, baud and protocol choice, the transport
// buttons, the information panel and the check boxes that show the other
// windows, which it keeps tiled round itself and drags as a group. It shows
// the recorder's state and turns the user's clicks into its intents.

#include "accuracy_session.h"
#include "drop_down_combo_box.h"
#include "flat_speed_button.h"
#include "offscreen_bitmap.h"
#include "recorder.h"
#include "tool_form.h"
#include "toolkit_font.h"
#include "windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include <vector>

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
    void SetStartupArgument(const QString &path) { startupArgument_ = path; }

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
    void ProtComboBoxChange(QObject *sender);
    void PortComboBoxDropDown();

    // Settings file and window group.
    void LoadSettings();
    void SaveSettings();
    // Where the settings are read from and written to.
    QString SettingsPath() const;
    void HandleStartupArgument();
    void HandleDroppedFile(const QString &path);
    void MoveGroup(int dx, int dy);
    void FitGroupOnScreen();
    int LowerRowTop() const;
    // Minimises the main window and hides the others with it.
    void MinimizeGroup();
    void ShowTimerState(bool armed);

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
    void ShowWindowFor(QCheckBox *box);
    void ShowSound(bool on);
    void ShowControlAvailable(bool available);
    void SoundSilenceAlert();
    // The windows that move with this one.
    std::vector<QWidget *> GroupWindows() const;

    Windows &windows_;
    Recorder &recorder_;
    AccuracySession &session_;
    ToneOutput &tone_;
    OffscreenBitmap actionBitmap_;
    QFileDialog *fileDialog_ = nullptr;
    RecorderMode shownMode_ = RecorderMode::Stop;
    std::vector<QPointer<QWidget>> minimizedGroup_; // shown again on restore
    QString startupArgument_;
    bool shown_ = false;
    bool settingsChosen_ = false; // at the first showing
    bool desktopSettings_ = false;
    bool dragging_ = false;
    QPoint dragPointer_; // on the screen
};
