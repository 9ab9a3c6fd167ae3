#include "tool_form.h"

#include "fitted_label.h"
#include "toolkit_font.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

ToolForm::ToolForm(QSize clientSize, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setFixedSize(clientSize);
    setFont(ToolkitFont());
}

QLabel *ToolForm::MakeTitleStrip(const QString &caption, const QRect &geometry)
{
    auto *label = new QLabel(caption, this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid %3; }")
                             .arg(TitleBackground.name(), TitleText.name(), TitleBorder.name()));
    label->setGeometry(geometry);
    return label;
}

void ToolForm::MarkDirty()
{
    paintPending_ = true;
    update();
}

void ToolForm::RepaintIfPending()
{
    if (!paintPending_)
        return;
    Compose();
    paintPending_ = false;
    repaint();
}

void ToolForm::HoldPaints() { setUpdatesEnabled(false); }

void ToolForm::ReleasePaints()
{
    if (updatesEnabled())
        return;
    setUpdatesEnabled(true);
    for (FittedLabel *label : findChildren<FittedLabel *>())
        label->Fit();
    paintPending_ = true;
    RepaintIfPending();
}

// Checked here rather than in paintEvent so that subclasses that paint on
// their own still clear the flag. A paint that the event loop brings before
// RepaintIfPending composes too, or the marked pictures would wait for the
// next mark.
bool ToolForm::event(QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        if (paintPending_)
            Compose();
        paintPending_ = false;
    }
    return QWidget::event(event);
}

void ToolForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int right = width() - 1;
    const int bottom = height() - 1;
    painter.setPen(BevelLight);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(BevelShadow);
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(0, bottom, right, bottom);
}
