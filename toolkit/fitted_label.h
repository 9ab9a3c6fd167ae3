#pragma once
// A label as wide as its text, 13 pixels high: a left-aligned one keeps its
// left edge and grows to the right, a right-aligned one keeps its right edge
// and grows to the left. An empty text is as wide as one blank.

#include <QLabel>

class FittedLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int Height = 13;

    FittedLabel(QWidget *parent, const QFont &font, Qt::Alignment alignment);

    // Measuring a text is the dear part of showing it; while the window
    // holds its paints the measuring waits for Fit.
    void SetText(const QString &text);
    void Fit();

private:
    bool fitPending_ = true; // the first text is always measured
};
