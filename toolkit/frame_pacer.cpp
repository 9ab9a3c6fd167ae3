/*
 * Shows changes at once when the last frame is at least FrameMs old, and otherwise holds the
 * forms' paints until a timer fires.
 */
#include "frame_pacer.h"

FramePacer::FramePacer(QObject *parent) : QObject(parent)
{
    heldFrame_.setSingleShot(true);
    connect(&heldFrame_, &QTimer::timeout, this, &FramePacer::ShowNow);
}

void FramePacer::Changed()
{
    if (clock_.isValid() && clock_.elapsed() < FrameMs) {
        for (ToolForm *form : forms_)
            form->HoldPaints();
        // A running timer is left alone, since restarting it on each change would keep putting the
        // frame off.
        if (!heldFrame_.isActive())
            heldFrame_.start(FrameMs);
        return;
    }
    ShowNow();
}

void FramePacer::ShowNow()
{
    heldFrame_.stop();
    clock_.start();
    for (ToolForm *form : forms_) {
        form->ReleasePaints();
        form->RepaintIfPending();
    }
}
