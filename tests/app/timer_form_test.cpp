// The recording timer with a clock set by the test: the clock display, the
// prefilled edits, and the start and stop matches by the minute.

#include "recording_fixture.h"
#include "timer_form.h"

#include <QTimer>

namespace {

// Adds a clock that the test sets to the recording fixture. StartTimer must come first in a test,
// since the other helpers go through the timer pointer, null until then. Arm then fills in the
// schedule, and each Tick sets the clock and runs the window's tick handler once, so no test waits
// for real time.
class RecordingTimer : public RecordingTest {
protected:
    QDateTime now;
    TTimerForm *timer = nullptr;

    TMainForm &StartTimer()
    {
        TMainForm &main = StartWithSimulator(Protocol::Nmea, 10);
        timer = program->windows.TimerForm;
        timer->Timer->stop(); // ticks come from the test
        // The lambda reads the fixture's member at each call, so Tick only has to assign a new
        // time for the window to see it.
        timer->SetClock([this] { return now; });
        return main;
    }

    // A text that does not parse ends only this helper, before the tick: the failure is recorded,
    // but the calling test goes on.
    void Tick(const char *text)
    {
        now = QDateTime::fromString(text, "dd.MM.yyyy hh:mm:ss");
        ASSERT_TRUE(now.isValid()) << text;
        timer->TimerTimer();
    }

    // Writes the edits and sets the flag directly, without onButtonClick, so the window need not
    // be shown first.
    void Arm(const char *start, const char *startDate, const char *stop, const char *stopDate)
    {
        timer->StartTimeEdit->setText(start);
        timer->StartDateEdit->setText(startDate);
        timer->StopTimeEdit->setText(stop);
        timer->StopDateEdit->setText(stopDate);
        timer->TimerArmed = true;
    }
};

TEST_F(RecordingTimer, RecordsFromTheStartMinuteToTheStopMinute)
{
    TMainForm &main = StartTimer();
    Arm("09:30", "14.12.2026", "09:45", "14.12.2026");
    // One second before the start minute: the clock display follows the tick while the recorder
    // stays stopped.
    Tick("14.12.2026 09:29:59");
    EXPECT_EQ(timer->TimeLabel->text(), "09:29:59");
    EXPECT_EQ(timer->DateLabel->text(), "14.12.2026");
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    Tick("14.12.2026 09:30:00");
    EXPECT_EQ(Rec().Mode(), RecorderMode::Record) << "the first tick of the start minute";
    const QString file = main.FileLabel->text();
    Tick("14.12.2026 09:30:01");
    EXPECT_EQ(main.FileLabel->text(), file) << "later ticks of the minute start nothing";
    // The stop minute, but a day late: the date has to match as well as the time. The next tick
    // goes back to the 14th, which a clock set by the test allows.
    Tick("15.12.2026 09:45:00");
    EXPECT_EQ(Rec().Mode(), RecorderMode::Record) << "the stop's day is another";
    Tick("14.12.2026 09:45:00");
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    EXPECT_FALSE(timer->TimerArmed);
    EXPECT_EQ(main.TimerLabel->text(), "timer off");
    EXPECT_EQ(main.TimerLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(main.InfoLabel->text(), "");
    // Now that the timer is disarmed, showing the window fills the edits from the clock; 09:46:10
    // gives 09:46, the seconds dropped.
    Tick("14.12.2026 09:46:10");
    timer->FormShow();
    EXPECT_EQ(timer->StartTimeEdit->text(), "09:46") << "prefilled with the present minute";
    EXPECT_EQ(timer->StopDateEdit->text(), "14.12.2026");
}

TEST_F(RecordingTimer, StartAndStopInTheSameMinuteWithinOneTick)
{
    TMainForm &main = StartTimer();
    Arm("23:59", "31.12.2026", "23:59", "31.12.2026");
    // One tick has to serve both matches, start first and then stop. The final mode looks the same
    // as if nothing had happened, so the file is checked as well.
    Tick("31.12.2026 23:59:30");
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    EXPECT_FALSE(timer->TimerArmed);
    EXPECT_TRUE(fs::exists(dir / main.FileLabel->text().toStdString())) << "a recording was started";
}

TEST_F(RecordingTimer, StartMinuteOutsideStopStartsNothing)
{
    TMainForm &main = StartTimer();
    // Puts the recorder in Sync beforehand, so that the start minute finds it busy and must leave
    // it as it is.
    main.SynchroButtonClick(main.SynchroButton);
    ASSERT_EQ(Rec().Mode(), RecorderMode::Sync);
    Arm("10:00", "01.03.2027", "11:00", "01.03.2027");
    Tick("01.03.2027 10:00:00");
    EXPECT_EQ(Rec().Mode(), RecorderMode::Sync);
    main.StopButtonClick(main.StopButton);
    Tick("01.03.2027 11:00:00");
    EXPECT_FALSE(timer->TimerArmed) << "the stop outside REC only disarms";
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
}

TEST_F(RecordingTimer, BlankPlacesNeverMatch)
{
    StartTimer();
    // A single digit leaves the other places of the mask blank. A blank counts neither as zero nor
    // as nothing: "1_:__" may match neither 10:00 nor 01:00.
    Arm("1", "01.03.2027", "11:00", "01.03.2027");
    EXPECT_EQ(timer->StartTimeEdit->displayText(), "1_:__");
    Tick("01.03.2027 01:00:00");
    Tick("01.03.2027 10:00:00");
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    EXPECT_TRUE(timer->TimerArmed);
}

// The clock button shows the window modally over the main window, without
// waiting for it; the armed state shows when it closes.
TEST_F(RecordingTimer, ClockButtonShowsTheArmedState)
{
    TMainForm &main = StartTimer();
    Tick("14.12.2026 08:15:00");
    main.ClockButtonClick(main.ClockButton);
    EXPECT_TRUE(timer->isVisible());
    EXPECT_EQ(timer->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(timer->StartTimeEdit->text(), "08:15");
    // A time other than the present 08:15, so that the second showing can tell a kept schedule
    // from a fresh prefill.
    timer->StartTimeEdit->setText("08:20");
    timer->onButtonClick(timer->onButton);
    EXPECT_FALSE(timer->isVisible());
    EXPECT_EQ(timer->windowModality(), Qt::NonModal);
    EXPECT_EQ(main.TimerLabel->text(), "timer on");
    EXPECT_EQ(main.TimerLabel->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    // Centred across the main window, with each width halved as an integer: widths of 401 and 200
    // give 200 - 100 = 100 pixels from its left edge.
    EXPECT_EQ(timer->x(), main.x() + main.width() / 2 - timer->width() / 2);

    main.ClockButtonClick(main.ClockButton);
    EXPECT_EQ(timer->StartTimeEdit->text(), "08:20") << "an armed schedule is shown unchanged";
    timer->offButtonClick(timer->offButton);
    EXPECT_EQ(main.TimerLabel->text(), "timer off");
}

} // namespace

namespace {

// Without a receiver the start minute tries once, and leaves no file.
TEST_F(RecordingTimer, StartMinuteTriesOnceAndLeavesNoFile)
{
    TMainForm &main = StartTimer();
    main.PortComboBox->setCurrentIndex(0); // NONE
    int tries = 0;
    QObject::connect(&Rec(), &Recorder::StatusChanged, [&tries](const QString &text) {
        tries += text == "No port chosen";
    });
    Arm("10:00", "01.03.2027", "11:00", "01.03.2027");
    // Ticks through the whole minute, 00 to 59: a start retried on each tick would count 60 tries
    // instead of one.
    for (int second = 0; second < 60; ++second)
        Tick(QString::asprintf("01.03.2027 10:00:%02d", second).toLatin1().constData());
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(main.InfoLabel->text(), "No port chosen");
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(timer->TimerArmed) << "the stop minute is still to come";
}

} // namespace
