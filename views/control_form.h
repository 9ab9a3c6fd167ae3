#pragma once
// The receiver control window: restart, satellite systems, masks, filter,
// solution rate and options, each sent by its own button as the driver of the
// recording's protocol frames it, and a line for any NMEA sentence typed by hand.

#include "command_framing.h"
#include "flat_speed_button.h"
#include "up_down_control.h"
#include "receiver_driver.h"
#include "recorder.h"
#include "tool_form.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdint>

class TControlForm : public ToolForm {
    Q_OBJECT
public:
    explicit TControlForm(Recorder &recorder);

    void RestartSpeedButtonClick(QObject *sender);
    void SatSystemSpeedButtonClick(QObject *sender);
    void ElevationSpeedButtonClick(QObject *sender);
    void MaxRMSSpeedButtonClick(QObject *sender);
    void FilterSpeedButtonClick(QObject *sender);
    void PVTRateSpeedButtonClick(QObject *sender);
    void PVTSetSpeedButtonClick(QObject *sender);
    void NMEASendButtonClick(QObject *sender);

    QRadioButton *ColdRadioButton, *WarmRadioButton;
    QCheckBox *GPSCheckBox, *GLNCheckBox, *SBASCheckBox, *GLLCheckBox;
    QLineEdit *ElevationEdit, *MaxRMSEdit, *FilterMaskEdit, *NMEAEdit;
    UpDownControl *ElevationUpDown, *MaxRMSUpDown;
    QComboBox *PVTRateComboBox;
    QCheckBox *_2DCheckBox, *RAIMCheckBox;
    FlatSpeedButton *RestartSpeedButton, *SatSystemSpeedButton, *ElevationSpeedButton, *MaxRMSSpeedButton,
        *FilterSpeedButton, *PVTRateSpeedButton, *PVTSetSpeedButton, *NMEASendButton;

signals:
    // A text for the status line: why a typed sentence did not go out.
    void StatusSaid(const QString &text);

private:
    // Hands each framed command to the recorder, which keeps it clear of
    // the receiver's configuration and of the stop.
    class RecorderCommands : public PortWriter {
    public:
        explicit RecorderCommands(Recorder &recorder) : recorder_(recorder) {}
        void WritePort(const uint8_t *bytes, size_t count) override { recorder_.SendUserCommand(bytes, count); }

    private:
        Recorder &recorder_;
    };

    const ReceiverDriver &Driver() const;
    PortWriter &Port() { return commands_; }
    // The settings go out only while a recording from the port runs. A
    // sentence also shows in NMEAEdit as it would be typed: without its "$",
    // checksum and line end.
    void ShowSentText(const CommandSequence &sequence);
    void SendSetting(const CommandSequence &sequence);
    void Step(UpDownControl *upDown, QLineEdit *edit, int step, UpDownButton button);

    Recorder &recorder_;
    RecorderCommands commands_{recorder_};
};
