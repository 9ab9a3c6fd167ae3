#include "kept_positions.h"

#include <sys/mman.h>

#include <new>

namespace {

// Chunks are mapped from the system one by one rather than taken from the
// heap, among whose short-lived blocks a million positions' chunks would
// leave megabytes of holes; a dropped chunk goes back at once.
struct ChunkUnmap {
    void operator()(PositionChunk *chunk) const
    {
        chunk->~PositionChunk();
        munmap(chunk, sizeof(PositionChunk));
    }
};

std::shared_ptr<PositionChunk> MapChunk()
{
    void *memory = mmap(nullptr, sizeof(PositionChunk), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    try {
        return std::shared_ptr<PositionChunk>(new (memory) PositionChunk, ChunkUnmap{});
    } catch (const std::bad_alloc &) { // the chunk has been unmapped
        return nullptr;
    }
}

} // namespace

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
        std::shared_ptr<PositionChunk> chunk = spare_ ? std::move(spare_) : MapChunk();
        if (!chunk)
            return false;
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
