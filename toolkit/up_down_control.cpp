/*
 * Two arrow buttons share the widget's area beside a position kept within a range. A click only
 * emits Clicked with its direction; position_ changes through SetPosition and SetMaximum, so the
 * owner's handler has to set the new position itself.
 */
#include "up_down_control.h"

#include <algorithm>

UpDownControl::UpDownControl(int minimum, int maximum, QWidget *parent, Qt::Orientation orientation)
    : QWidget(parent), orientation_(orientation), minimum_(minimum), maximum_(maximum), position_(minimum)
{
    const bool vertical = orientation == Qt::Vertical;
    UpButton = new QToolButton(this);
    UpButton->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
    DownButton = new QToolButton(this);
    DownButton->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
    for (QToolButton *button : {UpButton, DownButton})
        button->setFocusPolicy(Qt::NoFocus);
    connect(UpButton, &QToolButton::clicked, this, [this] { emit Clicked(UpDownButton::Up); });
    connect(DownButton, &QToolButton::clicked, this, [this] { emit Clicked(UpDownButton::Down); });
}

void UpDownControl::SetPosition(int position) { position_ = std::clamp(position, minimum_, maximum_); }

void UpDownControl::SetMaximum(int maximum)
{
    // A maximum below the minimum is raised to it, because std::clamp is undefined when its bounds
    // are reversed: with minimum 1, SetMaximum(0) leaves the range 1 to 1.
    maximum_ = std::max(maximum, minimum_);
    SetPosition(position_);
}

void UpDownControl::resizeEvent(QResizeEvent *)
{
    if (orientation_ == Qt::Vertical) {
        // The second button takes the odd pixel: a height of 21 gives 10 and 11.
        const int half = height() / 2;
        UpButton->setGeometry(0, 0, width(), half);
        DownButton->setGeometry(0, half, width(), height() - half);
    } else {
        const int half = width() / 2;
        DownButton->setGeometry(0, 0, half, height());
        UpButton->setGeometry(half, 0, width() - half, height());
    }
}
