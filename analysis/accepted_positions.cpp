/*
 * Appends positions to one contiguous block that doubles when full, so a pointer into it holds
 * only until the next growth.
 */
#include "accepted_positions.h"

#include <algorithm>
#include <limits>
#include <new>

bool AcceptedPositions::Add(const GeodeticPoint &position)
{
    if (count_ == capacity_) {
        constexpr int32_t most = std::numeric_limits<int32_t>::max();
        if (capacity_ == most)
            return false;
        // Doubled in 64 bits: 2 * 1073741824 would overflow int32_t before the cap brings it to
        // 2147483647.
        const int32_t capacity = capacity_ == 0 ? 1024 : int32_t(std::min<int64_t>(2 * int64_t(capacity_), most));
        std::unique_ptr<GeodeticPoint[]> points(new (std::nothrow) GeodeticPoint[size_t(capacity)]);
        if (!points)
            return false;
        std::copy(points_.get(), points_.get() + count_, points.get());
        points_ = std::move(points);
        capacity_ = capacity;
    }
    points_[count_++] = position;
    return true;
}
