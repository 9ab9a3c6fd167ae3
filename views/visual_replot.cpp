// The replot after a change of scale or reference: playback pauses while
// the point history is drawn again, and goes on at the same speed after it.

#include "visual_form.h"
#include "visual_palette.h"
#include "point_cycle.h"
#include "recorder.h"

void TVisualForm::StartReplot()
{
    if (History.Capacity() == 0)
        return;
    const RecorderMode mode = recorder_.Mode();
    if (mode == RecorderMode::Play || mode == RecorderMode::FastPlay) {
        ResumeMode = mode == RecorderMode::Play ? 1 : 2;
        recorder_.Pause();
    } else if (mode != RecorderMode::Pause) {
        ResumeMode = 0;
    }
    replotting_ = true;
    if (pointCycle_ == nullptr)
        pointCycle_ = new TPointCycle(
            History, [this](const HistoryPoint &p) { PlotHistoryPoint(p.latitude, p.longitude); },
            [this] { FinishReplot(); }, this);
    pointCycle_->Wake();
}

void TVisualForm::FinishReplot()
{
    replotting_ = false;
    if (hasCurrent_)
        PlotCurrentPoint();
    RequestImage();
    RepaintIfPending();
    ResumeAfterReplot();
}

void TVisualForm::ResumeAfterReplot()
{
    if (recorder_.Mode() == RecorderMode::Pause) {
        if (ResumeMode == 1)
            recorder_.Play();
        else if (ResumeMode == 2)
            recorder_.FastPlay();
    }
    ResumeMode = 0;
}

void TVisualForm::ReleaseHistory()
{
    if (pointCycle_ != nullptr)
        pointCycle_->RequestEnd();
    History.Release();
}
