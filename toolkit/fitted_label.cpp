/*
 * Resizes a label to its text, at once while updates are enabled and otherwise when Fit is called.
 */
#include "fitted_label.h"

FittedLabel::FittedLabel(QWidget *parent, const QFont &font, Qt::Alignment alignment) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setAlignment(alignment | Qt::AlignTop);
    resize(0, Height);
}

void FittedLabel::SetText(const QString &text)
{
    if (text == this->text() && !fitPending_)
        return;
    setText(text);
    fitPending_ = true;
    if (updatesEnabled())
        Fit();
}

void FittedLabel::Fit()
{
    if (!fitPending_)
        return;
    fitPending_ = false;
    const QString shown = text();
    const int width = fontMetrics().horizontalAdvance(shown.isEmpty() ? QStringLiteral(" ") : shown);
    const QRect old = geometry();
    // The right edge stays: at x 50 and width 40, a text 30 wide moves the left edge to 60.
    const int left = (alignment() & Qt::AlignRight) ? old.x() + old.width() - width : old.x();
    setGeometry(left, old.y(), width, Height);
}
