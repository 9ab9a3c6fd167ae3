#pragma once
// Values kept in order in storage that doubles when full: one allocation per
// doubling, none per value otherwise. Storage that cannot grow keeps nothing
// more and says so, instead of throwing.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

template <typename T>
class GrowingArray {
public:
    // Keeps one value; false, keeping nothing, when the storage cannot grow.
    bool Add(const T &value)
    {
        if (count_ == capacity_ && !Grow())
            return false;
        values_[count_++] = value;
        return true;
    }
    // Forgets the values and keeps the storage.
    void Clear() { count_ = 0; }
    // Keeps the first `count` values, count at most Count().
    void Truncate(int32_t count) { count_ = count; }

    int32_t Count() const { return count_; }
    T *Data() { return values_.get(); }
    const T *Data() const { return values_.get(); }

private:
    bool Grow()
    {
        constexpr int32_t most = std::numeric_limits<int32_t>::max();
        if (capacity_ == most)
            return false;
        const int32_t capacity = capacity_ == 0 ? 1024 : int32_t(std::min<int64_t>(2 * int64_t(capacity_), most));
        std::unique_ptr<T[]> values(new (std::nothrow) T[size_t(capacity)]);
        if (!values)
            return false;
        std::copy(values_.get(), values_.get() + count_, values.get());
        values_ = std::move(values);
        capacity_ = capacity;
        return true;
    }

    std::unique_ptr<T[]> values_;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};
