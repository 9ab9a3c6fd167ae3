/*
 * Keeps points in a ring as offsets from an origin and reads them back by adding it again. Store
 * takes the origin from the first point after Reset, and its height from the first point that has
 * one. ReplotCursor walks a wrapped ring in two parts, from the next index to the end, then from
 * slot 0 up to the next index.
 */
#include "point_history.h"

#include "local_offset.h"

#include <cmath>
#include <new>

bool PointHistory::Reset(int32_t capacity)
{
    Release();
    if (capacity <= 0)
        return false;
    // Left uninitialised: the pages are taken as the points come.
    points_.reset(new (std::nothrow) Offsets[size_t(capacity)]);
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
    hasOrigin_ = false;
    hasHeightOrigin_ = false;
}

bool PointHistory::Store(double latitude, double longitude, double height)
{
    if (capacity_ == 0)
        return false;
    if (!hasOrigin_) {
        origin_ = {latitude, longitude, 0};
        hasOrigin_ = true;
    }
    if (!hasHeightOrigin_ && !std::isnan(height)) {
        origin_.height = height;
        hasHeightOrigin_ = true;
    }
    // A NaN height stays NaN through the subtraction and again in At, whether or not a height
    // origin exists yet.
    points_[nextIndex_] = {float(latitude - origin_.latitude), float(WrapLongitude(longitude - origin_.longitude)),
                           float(height - origin_.height)};
    if (++nextIndex_ == capacity_) {
        nextIndex_ = 0;
        wrapped_ = true;
    }
    return true;
}

HistoryPoint PointHistory::At(int32_t slot) const
{
    const Offsets &p = points_[slot];
    return {origin_.latitude + double(p.north), WrapLongitude(origin_.longitude + double(p.east)),
            origin_.height + double(p.up)};
}

void ReplotCursor::Restart(const PointHistory &history)
{
    olderPart_ = history.Wrapped();
    // With capacity 3, after the fourth point the next index is 1: slots 1 and 2 come first, then
    // slot 0.
    slot_ = olderPart_ ? history.NextIndex() : 0;
}

bool ReplotCursor::Next(const PointHistory &history, HistoryPoint &point)
{
    if (olderPart_) {
        if (history.Wrapped() && slot_ < history.Capacity()) {
            point = history.At(slot_++);
            return true;
        }
        olderPart_ = false;
        slot_ = 0;
    }
    if (slot_ < history.NextIndex()) {
        point = history.At(slot_++);
        return true;
    }
    return false;
}
