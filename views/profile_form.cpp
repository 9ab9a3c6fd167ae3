#include "profile_form.h"

#include "toolkit_font.h"

#include <QShowEvent>

#include <algorithm>
#include <cmath>

namespace {

const QColor Olive(128, 128, 0);

// Points further off than this are drawn at this distance: the part of the
// line inside the chart is the same, and the line stays short to draw.
constexpr double FarOff = 4096;

QLabel *MakeLimitLabel(QWidget *parent, const QString &text, const QRect &box)
{
    auto *label = new QLabel(text, parent);
    label->setFont(ToolkitFont(true));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(box);
    return label;
}

} // namespace

// The limit labels are centred under one another, over the up-down control.
TProfileForm::TProfileForm(AccuracySession &session) : ToolForm(QSize(836, 94)), session_(session)
{
    MakeTitleStrip("PROFILE", QRect(2, 2, 831, 17));
    AltImage = new QLabel(this);
    AltImage->setGeometry(4, 24, 716, 65);
    PlusLabel = MakeLimitLabel(this, "+ 0 m", QRect(714, 20, 60, 13));
    maxAltUpDown = new UpDownControl(0, ScaleStepCount - 1, this);
    maxAltUpDown->setGeometry(736, 40, 16, 33);
    connect(maxAltUpDown, &UpDownControl::Clicked, this,
            [this](UpDownButton button) { maxAltUpDownClick(maxAltUpDown, button); });
    MinusLabel = MakeLimitLabel(this, "- 0 m", QRect(714, 80, 60, 13));
    picture_.SetPixelRatio(devicePixelRatioF());
    picture_.Resize(2 * AltImage->width(), AltImage->height());
    picture_.Fill(Qt::black);
    ShowPicture();
}

void TProfileForm::showEvent(QShowEvent *event)
{
    ToolForm::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TProfileForm::ShowPicture()
{
    shownChanged_ = true;
    MarkDirty();
}

void TProfileForm::Compose()
{
    if (!shownChanged_)
        return;
    shownChanged_ = false;
    AltImage->setPixmap(QPixmap::fromImage(picture_.Part(QRect(left_, 0, AltImage->width(), AltImage->height()))));
}

void TProfileForm::TakeScale() { scale_ = ScaleSteps[maxAltUpDown->Position()]; }

void TProfileForm::FormShow()
{
    maxAltUpDown->SetPosition(session_.Settings().maxAltUpDown);
    TakeScale();
    DrawGrid();
}

void TProfileForm::maxAltUpDownClick(QObject *, UpDownButton button)
{
    maxAltUpDown->SetPosition(maxAltUpDown->Position() + (button == UpDownButton::Up ? 1 : -1));
    session_.SetHeightScaleStep(maxAltUpDown->Position());
    TakeScale();
    DrawGrid();
}

void TProfileForm::DrawGrid()
{
    const int w = AltImage->width();
    const int h = picture_.Height();
    left_ = 0;
    picture_.Fill(Qt::black);
    picture_.SetPenColor(Olive);
    for (int y : {h / 2, h / 4, 3 * h / 4}) {
        picture_.MoveTo(0, y);
        picture_.LineTo(picture_.Width(), y);
    }
    // The first point is joined to the right end of the lowest grid line.
    picture_.MoveTo(w, 3 * h / 4);
    ShowPicture();
    const int n = int(scale_);
    PlusLabel->setText("+" + QString::number(n) + " m");
    MinusLabel->setText("-" + QString::number(n) + " m");
}

void TProfileForm::AddPoint(double d)
{
    const int w = AltImage->width();
    const int h = picture_.Height();
    if (left_ + w == picture_.Width()) {
        const QPoint pen = picture_.PenPos();
        picture_.CopyFrom(picture_.Part(QRect(left_, 0, w, h)), 0, 0);
        picture_.MoveTo(pen.x() - left_, pen.y());
        left_ = 0;
    }
    const QPoint previous = picture_.PenPos();
    ++left_;
    const int x = left_ + w - 1; // the new column
    // The new column is cleared whole, its bottom pixel included, and the
    // grid lines reach into it.
    picture_.SetPenColor(Qt::black);
    picture_.MoveTo(x, 0);
    picture_.LineTo(x, h);
    picture_.SetPenColor(Olive);
    for (int y : {h / 2, h / 4, 3 * h / 4}) {
        picture_.MoveTo(x - 1, y);
        picture_.LineTo(x + 1, y);
    }
    const double offset = double(h / 2) * d / double(scale_) + double(h / 2);
    picture_.SetPenColor(Qt::white);
    picture_.MoveTo(previous.x(), previous.y());
    if (std::isnan(offset)) {
        // No height to plot: the next point joins the previous one.
        picture_.MoveTo(x, previous.y());
    } else {
        const int y = int(std::clamp(offset, -FarOff, FarOff));
        picture_.LineTo(x, y);
        picture_.SetPixel(x, y, Qt::white);
    }
    ShowPicture();
}
