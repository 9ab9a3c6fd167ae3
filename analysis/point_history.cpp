#include "point_history.h"

#include <new>

bool PointHistory::Reset(int32_t capacity)
{
    Release();
    if (capacity <= 0)
        return false;
    points_.reset(new (std::nothrow) HistoryPoint[size_t(capacity)]);
    if (!points_)
        return false;
    capacity_ = capacity;
    return true;
}

void PointHistory::Release()
{
    points_.reset();
    capacity_ = 0;
    nextIndex_ = 0;
    wrapped_ = false;
}

bool PointHistory::Store(double latitude, double longitude, double height)
{
    if (capacity_ == 0)
        return false;
    points_[nextIndex_] = {latitude, longitude, height};
    if (++nextIndex_ == capacity_) {
        nextIndex_ = 0;
        wrapped_ = true;
    }
    return true;
}

void ReplotCursor::Restart(const PointHistory &history)
{
    olderPart_ = history.Wrapped();
    slot_ = olderPart_ ? history.NextIndex() : 0;
}

const HistoryPoint *ReplotCursor::Next(const PointHistory &history)
{
    if (olderPart_) {
        if (history.Wrapped() && slot_ < history.Capacity())
            return &history.At(slot_++);
        olderPart_ = false;
        slot_ = 0;
    }
    if (slot_ < history.NextIndex())
        return &history.At(slot_++);
    return nullptr;
}
