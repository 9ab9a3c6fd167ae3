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
TProfileForm::TProfileForm(ViewSettings &settings) : ToolForm(QSize(836, 94)), settings_(settings)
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
    picture_.Resize(AltImage->width(), AltImage->height());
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
    shown_ = picture_.Image();
    shownChanged_ = true;
    MarkDirty();
}

void TProfileForm::Compose()
{
    if (!shownChanged_)
        return;
    shownChanged_ = false;
    AltImage->setPixmap(QPixmap::fromImage(shown_));
}

void TProfileForm::TakeScale() { scale_ = ScaleSteps[maxAltUpDown->Position()]; }

void TProfileForm::FormShow()
{
    maxAltUpDown->SetPosition(settings_.maxAltUpDown);
    TakeScale();
    DrawGrid();
}

void TProfileForm::maxAltUpDownClick(QObject *, UpDownButton button)
{
    maxAltUpDown->SetPosition(maxAltUpDown->Position() + (button == UpDownButton::Up ? 1 : -1));
    settings_.maxAltUpDown = maxAltUpDown->Position();
    TakeScale();
    DrawGrid();
}

void TProfileForm::DrawGrid()
{
    const int w = picture_.Width();
    const int h = picture_.Height();
    picture_.Fill(Qt::black);
    picture_.SetPenColor(Olive);
    for (int y : {h / 2, h / 4, 3 * h / 4}) {
        picture_.MoveTo(0, y);
        picture_.LineTo(w, y);
    }
    ShowPicture();
    const int n = int(scale_);
    PlusLabel->setText("+" + QString::number(n) + " m");
    MinusLabel->setText("-" + QString::number(n) + " m");
}

void TProfileForm::AddPoint(double d)
{
    const int w = picture_.Width();
    const int h = picture_.Height();
    const QPoint previous = picture_.PenPos();
    picture_.CopyFrom(shown_, QRect(1, 0, w - 1, h), 0, 0);
    // The new column is cleared whole, its bottom pixel included, and the
    // grid lines reach into it.
    picture_.SetPenColor(Qt::black);
    picture_.MoveTo(w - 1, 0);
    picture_.LineTo(w - 1, h);
    picture_.SetPenColor(Olive);
    for (int y : {h / 2, h / 4, 3 * h / 4}) {
        picture_.MoveTo(w - 2, y);
        picture_.LineTo(w, y);
    }
    const double offset = double(h / 2) * d / double(scale_) + double(h / 2);
    picture_.SetPenColor(Qt::white);
    picture_.MoveTo(previous.x() - 1, previous.y());
    if (std::isnan(offset)) {
        // No height to plot: the next point joins the previous one.
        picture_.MoveTo(w - 1, previous.y());
    } else {
        const int y = int(std::clamp(offset, -FarOff, FarOff));
        picture_.LineTo(w - 1, y);
        picture_.SetPixel(w - 1, y, Qt::white);
    }
    ShowPicture();
}
