#include "kept_positions.h"

#include <new>

std::span<const GeodeticPoint> PositionSnapshot::Run(int32_t index) const
{
    const int32_t begin = index == 0 ? first_ : 0;
    const int32_t end = index == RunCount() - 1 ? end_ : PositionChunk::Size;
    return {chunks_[size_t(index)]->points + begin, size_t(end - begin)};
}

void PositionSnapshot::Clear()
{
    chunks_.clear();
    first_ = end_ = count_ = 0;
    wrapped_ = false;
}

bool KeptPositions::Reset(int32_t capacity)
{
    Release();
    if (capacity <= 0)
        return false;
    capacity_ = capacity;
    return true;
}

void KeptPositions::Release()
{
    for (std::shared_ptr<PositionChunk> &chunk : chunks_)
        LetGo(chunk);
    chunks_.clear();
    capacity_ = count_ = first_ = end_ = 0;
    wrapped_ = false;
}

// The windows' thread alone stores and takes snapshots, so a count of one
// owner is exact.
void KeptPositions::LetGo(std::shared_ptr<PositionChunk> &chunk)
{
    if (chunk.use_count() == 1)
        spare_ = std::move(chunk);
    chunk.reset();
}

bool KeptPositions::Store(const GeodeticPoint &position)
{
    if (capacity_ == 0)
        return false;
    if (chunks_.empty() || end_ == PositionChunk::Size) {
        std::shared_ptr<PositionChunk> chunk = std::move(spare_);
        if (!chunk) {
            try {
                chunk = std::make_shared<PositionChunk>();
            } catch (const std::bad_alloc &) {
                return false;
            }
        }
        chunks_.push_back(std::move(chunk));
        end_ = 0;
    }
    chunks_.back()->points[end_++] = position;
    if (count_ < capacity_) {
        ++count_;
        return true;
    }
    wrapped_ = true;
    if (++first_ == PositionChunk::Size) {
        LetGo(chunks_.front());
        chunks_.erase(chunks_.begin());
        first_ = 0;
    }
    return true;
}

void KeptPositions::Snapshot(PositionSnapshot &snapshot) const
{
    snapshot.Clear();
    if (count_ == 0)
        return;
    snapshot.chunks_.assign(chunks_.begin(), chunks_.end());
    snapshot.first_ = first_;
    snapshot.end_ = end_;
    snapshot.count_ = count_;
    snapshot.wrapped_ = wrapped_;
}
