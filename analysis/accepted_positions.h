#pragma once
// The positions of every accepted solution of a stream, kept in order for
// figures that need them all at the end (percentiles about the final mean).
// The storage doubles when full: one allocation per doubling, none per
// solution otherwise.

#include "local_offset.h"

#include <cstdint>
#include <memory>

class AcceptedPositions {
public:
    // Keeps one position; false, keeping nothing, when the storage cannot grow.
    bool Add(const GeodeticPoint &position);
    // Forgets the positions and keeps the storage.
    void Clear() { count_ = 0; }

    int32_t Count() const { return count_; }
    const GeodeticPoint *Data() const { return points_.get(); }

private:
    std::unique_ptr<GeodeticPoint[]> points_;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};
