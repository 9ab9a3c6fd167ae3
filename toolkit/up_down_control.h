#pragma once
// Two arrow buttons over a position within a range, stacked (up and down
// arrows) or side by side (left and right arrows). The buttons do not move
// the position: the owner's click handler does.

#include <QToolButton>
#include <QWidget>

enum class UpDownButton { Up, Down }; // Up: the up or right arrow

class UpDownControl : public QWidget {
    Q_OBJECT
public:
    UpDownControl(int minimum, int maximum, QWidget *parent, Qt::Orientation orientation = Qt::Vertical);

    int Position() const { return position_; }
    // Kept within the range.
    void SetPosition(int position);
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    // Lowers the position when it lies above the new maximum.
    void SetMaximum(int maximum);

    QToolButton *UpButton, *DownButton;

signals:
    void Clicked(UpDownButton button);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Qt::Orientation orientation_;
    int minimum_, maximum_;
    int position_;
};
