/*
 * Sets up four small tool windows of fixed size: three get just their title strip, and the about
 * window gets a centred block of text that nearly fills it and disappears at a click.
 */
#include "small_forms.h"

#include <QLabel>

TControlForm::TControlForm(Windows &windows) : ToolForm(QSize(415, 323)), windows_(windows)
{
    MakeTitleStrip("CONTROL", QRect(4, 2, 407, 17));
}

TTimerForm::TTimerForm(Windows &windows) : ToolForm(QSize(196, 71)), windows_(windows)
{
    MakeTitleStrip("TIMER", QRect(4, 2, 189, 17));
}

TOptionsForm::TOptionsForm(Windows &windows) : ToolForm(QSize(132, 71)), windows_(windows)
{
    MakeTitleStrip("OPTIONS", QRect(2, 2, 128, 17));
}

TAboutForm::TAboutForm() : ToolForm(QSize(132, 132))
{
    auto *picture = new QLabel(this);
    picture->setGeometry(4, 4, 124, 124);
    picture->setAlignment(Qt::AlignCenter);
    picture->setText("TALVENOR\n\nGNSS receiver\nrecorder and\nanalyser");
    picture->setFont(ToolkitFont(true));
    picture->setCursor(Qt::PointingHandCursor);
    // Mouse presses over the label go to the form, whose mousePressEvent hides the window.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A click on the picture closes the window.
void TAboutForm::mousePressEvent(QMouseEvent *) { hide(); }
