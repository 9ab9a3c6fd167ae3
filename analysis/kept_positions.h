#pragma once
// The positions of the last accepted solutions, for the percentile figures,
// oldest first, in chunks of fixed size. A snapshot shares the chunks it
// covers: a measurement that reads it a slice at a time sees the same
// positions however many are stored, dropped or reset meanwhile, since a
// chunk is written again only where no snapshot reads it (after its last
// snapshotted position, or once no snapshot holds it).

#include "local_offset.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// 96 KiB: a whole number of pages.
struct PositionChunk {
    static constexpr int32_t Size = 4096;
    GeodeticPoint points[Size];
};

// The kept positions at one moment: runs of consecutive positions, oldest
// first.
class PositionSnapshot {
public:
    int32_t Count() const { return count_; }
    // Older positions had been dropped: these are the last Count() stored.
    bool Wrapped() const { return wrapped_; }
    int32_t RunCount() const { return int32_t(chunks_.size()); }
    std::span<const GeodeticPoint> Run(int32_t index) const;
    // Lets go of the chunks; the storage for their list is kept.
    void Clear();

private:
    friend class KeptPositions;
    std::vector<std::shared_ptr<const PositionChunk>> chunks_;
    int32_t first_ = 0; // the oldest position's place in the first chunk
    int32_t end_ = 0;   // the end of the positions in the last chunk
    int32_t count_ = 0;
    bool wrapped_ = false;
};

class KeptPositions {
public:
    // Drops the positions; from now on keeps the last `capacity` stored.
    // False, with none kept, when the capacity is not positive.
    bool Reset(int32_t capacity);
    // Drops the positions and keeps none from now on.
    void Release();
    // False when none are kept, or when a new chunk cannot be had: then the
    // position is left out.
    bool Store(const GeodeticPoint &position);

    int32_t Capacity() const { return capacity_; }
    int32_t Count() const { return count_; }
    // Older positions have been dropped: these are the last Capacity().
    bool Wrapped() const { return wrapped_; }
    // Makes `snapshot` cover the positions kept now, reusing its storage.
    void Snapshot(PositionSnapshot &snapshot) const;

private:
    // A chunk that no snapshot holds is kept for the next one needed.
    void LetGo(std::shared_ptr<PositionChunk> &chunk);

    std::vector<std::shared_ptr<PositionChunk>> chunks_;
    std::shared_ptr<PositionChunk> spare_;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
    int32_t first_ = 0; // as in PositionSnapshot
    int32_t end_ = 0;
    bool wrapped_ = false;
};
