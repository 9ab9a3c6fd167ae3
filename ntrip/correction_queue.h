#pragma once
// Corrections waiting for the receiver's port, in fixed storage: what
// overflows pushes the oldest bytes out (old corrections are worth least),
// and they are counted.

#include <cstddef>
#include <cstdint>

class CorrectionQueue {
public:
    static constexpr size_t Capacity = size_t(1) << 16;

    void Push(const uint8_t *bytes, size_t count);
    // The oldest waiting bytes that lie together; their count.
    size_t Front(const uint8_t **bytes) const
    {
        *bytes = ring_ + head_;
        return size_ < Capacity - head_ ? size_ : Capacity - head_;
    }
    void Pop(size_t count);
    void Clear() { head_ = size_ = 0; }

    size_t Size() const { return size_; }
    uint64_t Dropped() const { return dropped_; }

private:
    uint8_t ring_[Capacity] = {};
    size_t head_ = 0;
    size_t size_ = 0;
    uint64_t dropped_ = 0;
};
