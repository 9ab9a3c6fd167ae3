/*
 * Fills a small fixed window with one centred text label and hides the window on a mouse press.
 */
#include "about_form.h"

#include <QLabel>

TAboutForm::TAboutForm() : ToolForm(QSize(132, 132))
{
    auto *picture = new QLabel(this);
    picture->setGeometry(4, 4, 124, 124);
    picture->setAlignment(Qt::AlignCenter);
    picture->setText("TALVENOR\n\nGNSS receiver\nrecorder and\nanalyser");
    picture->setFont(ToolkitFont(true));
    picture->setCursor(Qt::PointingHandCursor);
    // Lets the press pass through the label to the form, whose mousePressEvent hides it.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A click on the picture closes the window.
void TAboutForm::mousePressEvent(QMouseEvent *) { hide(); }
