/*
 * Keeps waiting bytes in a ring described by its head and its size, so that full and empty stay
 * distinct although the tail is the same.
 */
#include "correction_queue.h"

#include <cstring>

void CorrectionQueue::Push(const uint8_t *bytes, size_t count)
{
    if (count > Capacity) {
        dropped_ += count - Capacity;
        bytes += count - Capacity;
        count = Capacity;
    }
    if (const size_t free = Capacity - size_; count > free) {
        Pop(count - free);
        dropped_ += count - free;
    }
    const size_t tail = (head_ + size_) % Capacity;
    const size_t first = count < Capacity - tail ? count : Capacity - tail;
    std::memcpy(ring_ + tail, bytes, first);
    // The wrapped rest: with tail 65530 and count 10, 6 bytes went to the end and 4 go here.
    std::memcpy(ring_, bytes + first, count - first);
    size_ += count;
}

void CorrectionQueue::Pop(size_t count)
{
    if (count > size_)
        count = size_;
    head_ = (head_ + count) % Capacity;
    size_ -= count;
}
