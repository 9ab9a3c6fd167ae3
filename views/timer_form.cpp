/*
 * Runs a window that arms a recording for a start and a stop minute. A one-second timer reads the
 * clock into reading_, which the labels, the edits' first texts and the comparison with the edits
 * all use. The on and off buttons only set TimerArmed and hide the window; hiding it announces the
 * state. While armed, each tick compares the edits with the present minute and emits the signals
 * for starting and stopping; the stop also disarms.
 */
#include "timer_form.h"

#include "modal_window.h"
#include "toolkit_font.h"

#include <QPainter>

namespace {
QLabel *MakeLabel(QWidget *parent, const QString &text, const QRect &box, bool bold = false,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(text, parent);
    label->setFont(ToolkitFont(bold));
    label->setAlignment(alignment);
    label->setGeometry(box);
    return label;
}

// A masked edit: digits only in the digit places, the separators kept.
QLineEdit *MakeMaskedEdit(QWidget *parent, const QString &mask, const QString &text, const QRect &box)
{
    auto *edit = new QLineEdit(parent);
    edit->setFont(ToolkitFont(true));
    edit->setFrame(false);
    edit->setInputMask(mask);
    edit->setText(text);
    edit->setGeometry(box);
    return edit;
}

// The number that the digits from position `from` (counted from 0) form; -1 when there are none.
int LeadingNumber(const QString &text, int from)
{
    int value = -1;
    // From position 3, "05.03.2024" gives 3: the loop stops at the dot. It also ends once value
    // reaches 100000, so value stays below 1000000 and cannot overflow.
    for (int i = from; i < text.size() && text[i].isDigit() && value < 100000; ++i)
        value = (value < 0 ? 0 : value * 10) + text[i].digitValue();
    return value;
}

// Both texts are padded with zeros so that the digits land in the right places of the edit masks:
// 5 March fills "05.03.", not "5.3.".
QString TimeText(const QDateTime &t) { return QString::asprintf("%02d:%02d", t.time().hour(), t.time().minute()); }
QString DateText(const QDateTime &t)
{
    return QString::asprintf("%02d.%02d.%02d", t.date().day(), t.date().month(), t.date().year());
}
} // namespace

TTimerForm::TTimerForm() : ToolForm(QSize(196, 71))
{
    MakeTitleStrip("TIMER", QRect(4, 2, 189, 17));
    MakeLabel(this, "Now:", QRect(4, 20, 28, 13));
    TimeLabel = MakeLabel(this, "00:00:00", QRect(33, 20, 51, 13), true, Qt::AlignRight | Qt::AlignVCenter);
    DateLabel = MakeLabel(this, "00.00.0000", QRect(91, 20, 65, 13), true, Qt::AlignRight | Qt::AlignVCenter);
    MakeLabel(this, "Start:", QRect(4, 40, 28, 13));
    StartTimeEdit = MakeMaskedEdit(this, "99:99;_", "00:00", QRect(32, 40, 38, 13));
    StartDateEdit = MakeMaskedEdit(this, "99.99.9999;_", "00.00.0000", QRect(90, 40, 71, 13));
    MakeLabel(this, "Stop:", QRect(4, 52, 28, 13));
    StopTimeEdit = MakeMaskedEdit(this, "99:99;_", "00:00", QRect(32, 52, 38, 13));
    StopDateEdit = MakeMaskedEdit(this, "99.99.9999;_", "00.00.0000", QRect(90, 52, 71, 13));

    onButton = new FlatSpeedButton("", this);
    onButton->setGeometry(170, 22, 23, 22);
    onButton->SetGlyph([](QPainter &p, const QRect &box) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 128, 0));
        const QPoint triangle[3] = {{box.left() + 4, box.top() + 2}, {box.left() + 4, box.bottom() - 2},
                                    {box.right() - 3, box.center().y()}};
        p.drawPolygon(triangle, 3);
    });
    offButton = new FlatSpeedButton("", this);
    offButton->setGeometry(170, 44, 23, 22);
    offButton->SetGlyph([](QPainter &p, const QRect &box) {
        p.fillRect(box.adjusted(3, 3, -3, -3), QColor(192, 0, 0));
    });
    connect(onButton, &QToolButton::clicked, this, [this] { onButtonClick(onButton); });
    connect(offButton, &QToolButton::clicked, this, [this] { offButtonClick(offButton); });

    // Read once before the first tick, because FormShow fills the edits from it.
    reading_ = clock_();
    Timer = new QTimer(this);
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    Timer->start();
}

// The :: is needed: inside the class the plain name finds this method, which takes no argument.
void TTimerForm::ShowModal() { ::ShowModal(this); }

void TTimerForm::showEvent(QShowEvent *event)
{
    ToolForm::showEvent(event);
    FormShow();
}

void TTimerForm::hideEvent(QHideEvent *event)
{
    ToolForm::hideEvent(event);
    // Sent at each hiding, also when neither button was pressed; then it repeats the state as it
    // stands.
    emit ArmedChanged(TimerArmed);
}

// Unless a schedule waits, the edits start from the present minute.
void TTimerForm::FormShow()
{
    if (TimerArmed)
        return;
    StartTimeEdit->setText(TimeText(reading_));
    StopTimeEdit->setText(TimeText(reading_));
    StartDateEdit->setText(DateText(reading_));
    StopDateEdit->setText(DateText(reading_));
}

void TTimerForm::onButtonClick(QObject *)
{
    // Set before hide(), whose hideEvent passes the flag on.
    TimerArmed = true;
    hide();
}

void TTimerForm::offButtonClick(QObject *)
{
    TimerArmed = false;
    hide();
}

bool TTimerForm::Matches(const QLineEdit *timeEdit, const QLineEdit *dateEdit) const
{
    // displayText keeps a blank place as '_', so the positions stay fixed: day at 0, month at 3,
    // year at 6. An hour of "__" reads as -1 and matches no time.
    const QString time = timeEdit->displayText(), date = dateEdit->displayText();
    const QDate day = reading_.date();
    const QTime clock = reading_.time();
    return LeadingNumber(date, 6) == day.year() && LeadingNumber(date, 3) == day.month() &&
           LeadingNumber(date, 0) == day.day() && LeadingNumber(time, 0) == clock.hour() &&
           LeadingNumber(time, 3) == clock.minute();
}

// Start is compared before stop, so equal minutes start a recording and stop it at once.
void TTimerForm::TimerTimer()
{
    reading_ = clock_();
    const QTime t = reading_.time();
    TimeLabel->setText(QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second()));
    DateLabel->setText(DateText(reading_));
    if (!TimerArmed)
        return;
    // One try per start minute: a receiver that is not there is not asked
    // for again every second, and each try could leave a file.
    const QDateTime minute(reading_.date(), QTime(reading_.time().hour(), reading_.time().minute()));
    // Ticks at 12:30:05 and 12:30:06 both give the minute 12:30:00, so the second finds it already
    // tried.
    if (Matches(StartTimeEdit, StartDateEdit) && startTried_ != minute) {
        startTried_ = minute;
        emit StartRecordingDue();
    }
    // Disarming makes this happen once, though the minute still matches at the ticks that follow.
    // The window need not be hidden by this, so ArmedChanged is sent here and not left to
    // hideEvent.
    if (Matches(StopTimeEdit, StopDateEdit)) {
        emit StopRecordingDue();
        TimerArmed = false;
        emit ArmedChanged(false);
    }
}
