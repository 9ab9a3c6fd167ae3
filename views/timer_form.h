#pragma once
// The recording timer: the computer's clock, and one scheduled recording
// from a start minute to a stop minute, compared once a second whether the
// window is shown or not.

#include "flat_speed_button.h"
#include "tool_form.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <functional>

class TTimerForm : public ToolForm {
    Q_OBJECT
public:
    TTimerForm();

    // The local clock, read at each tick; tests set one of their own.
    void SetClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // Shows the window modally; it hides itself when a button is pressed.
    void ShowModal();

    void FormShow();
    void onButtonClick(QObject *sender);
    void offButtonClick(QObject *sender);
    void TimerTimer();

    // A start and stop are set and wait for their minutes.
    bool TimerArmed = false;

signals:
    // The window closed, or the stop minute came: TimerArmed may have changed.
    void ArmedChanged(bool armed);
    // The start minute came (once per minute), or the stop minute.
    void StartRecordingDue();
    void StopRecordingDue();

public:

    QLabel *TimeLabel, *DateLabel;
    QLineEdit *StartTimeEdit, *StartDateEdit, *StopTimeEdit, *StopDateEdit;
    FlatSpeedButton *onButton, *offButton;
    QTimer *Timer;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Whether the minute in a time edit and the day in a date edit are the clock's.
    bool Matches(const QLineEdit *timeEdit, const QLineEdit *dateEdit) const;

    std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };
    QDateTime reading_; // the clock at the last tick
    QDateTime startTried_; // the start minute of the last try
};
