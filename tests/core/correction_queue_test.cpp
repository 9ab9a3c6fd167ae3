#include "correction_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Bytes numbered by their place in everything pushed, so that what comes
// out shows which were dropped.
std::vector<uint8_t> Numbered(size_t from, size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t((from + i) * 7 / 3);
    return bytes;
}

TEST(CorrectionQueue, KeepsTheNewestAndCountsTheDropped)
{
    constexpr size_t C = CorrectionQueue::Capacity;
    const struct {
        const char *name;
        std::vector<size_t> pushes; // sizes; between pushes, `taken` bytes go out
        size_t taken;
        uint64_t dropped;
    } cases[] = {
        {"Fits", {100, 200}, 0, 0},
        {"FillsExactly", {C - 10, 10}, 0, 0},
        {"OverflowDropsOldest", {C - 10, 30}, 0, 20},
        {"WrapsRound", {C - 10, 5, 40, 60}, 50, 0},
        {"LongerThanAll", {10, C + 5}, 0, 15},
    };
    for (const auto &c : cases) {
        auto queue = std::make_unique<CorrectionQueue>();
        std::vector<uint8_t> all, out;
        for (const size_t size : c.pushes) {
            const std::vector<uint8_t> bytes = Numbered(all.size(), size);
            all.insert(all.end(), bytes.begin(), bytes.end());
            queue->Push(bytes.data(), bytes.size());
            for (size_t left = c.taken; left > 0 && queue->Size() > 0;) {
                const uint8_t *front = nullptr;
                const size_t n = std::min(left, queue->Front(&front));
                out.insert(out.end(), front, front + n);
                queue->Pop(n);
                left -= n;
            }
        }
        while (queue->Size() > 0) {
            const uint8_t *front = nullptr;
            const size_t n = queue->Front(&front);
            out.insert(out.end(), front, front + n);
            queue->Pop(n);
        }
        EXPECT_EQ(queue->Dropped(), c.dropped) << c.name;
        // What came out is everything pushed but the dropped, which were the
        // oldest still waiting: the last bytes match.
        ASSERT_EQ(out.size(), all.size() - c.dropped) << c.name;
        if (c.dropped == 0) {
            EXPECT_EQ(out, all) << c.name;
        } else if (c.taken == 0) {
            EXPECT_TRUE(std::equal(out.begin(), out.end(), all.end() - ptrdiff_t(out.size()))) << c.name;
        }
    }
}

} // namespace
