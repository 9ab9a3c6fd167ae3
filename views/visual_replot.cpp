// The replot after a change of scale or reference: the session holds
// playback while the point history is drawn again, a batch a turn.

#include "visual_form.h"
#include "visual_palette.h"
#include "point_cycle.h"

void TVisualForm::StartReplot()
{
    if (!session_.RequestReplot())
        return;
    if (pointCycle_ == nullptr)
        pointCycle_ = new TPointCycle(
            [this]() -> const PointHistory & { return session_.PlottedHistory(); }, [this](const HistoryPoint &p) { PlotHistoryPoint(p.latitude, p.longitude); },
            [this] { FinishReplot(); }, this);
    pointCycle_->Wake();
}

void TVisualForm::FinishReplot()
{
    if (session_.HasPlottedCurrent())
        PlotCurrentPoint();
    RequestImage();
    RepaintIfPending();
    session_.FinishReplot();
}

void TVisualForm::ReleaseHistory()
{
    if (pointCycle_ != nullptr)
        pointCycle_->RequestEnd();
    session_.ReleaseHistory();
}
