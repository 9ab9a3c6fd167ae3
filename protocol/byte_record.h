#pragma once
// A message record that keeps a payload as the bytes it arrived in, with
// typed access at fixed offsets. Offsets are checked against the record's
// size at compile time, so no accessor can reach past the record.

#include "le_bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

template <size_t N>
struct ByteRecord {
    static constexpr size_t Capacity = N;
    uint8_t bytes[N] = {};

    // Takes a payload of any length: bytes beyond the record are not kept, and
    // the part of the record that a short payload does not reach becomes zero,
    // so the record never mixes two messages.
    void Assign(const uint8_t *payload, size_t length)
    {
        const size_t kept = std::min(length, N);
        std::memcpy(bytes, payload, kept);
        std::memset(bytes + kept, 0, N - kept);
    }

protected:
    template <typename T, size_t Offset>
    T Get() const
    {
        static_assert(Offset + sizeof(T) <= N, "field lies outside the record");
        return LoadLe<T>(bytes + Offset);
    }

    template <typename T, size_t Offset>
    void Set(T value)
    {
        static_assert(Offset + sizeof(T) <= N, "field lies outside the record");
        StoreLe<T>(bytes + Offset, value);
    }

    // A NUL-terminated text that starts at Offset; without a NUL it ends with
    // the record.
    template <size_t Offset>
    std::string_view Text() const
    {
        static_assert(Offset < N, "field lies outside the record");
        const char *start = reinterpret_cast<const char *>(bytes + Offset);
        return std::string_view(start, strnlen(start, N - Offset));
    }

    // Writes text and its NUL into at most Room bytes at Offset, shortening
    // the text when it does not fit.
    template <size_t Offset, size_t Room>
    void SetText(std::string_view text)
    {
        static_assert(Offset + Room <= N && Room > 0, "field lies outside the record");
        const size_t length = std::min(text.size(), Room - 1);
        std::memcpy(bytes + Offset, text.data(), length);
        std::memset(bytes + Offset + length, 0, Room - length);
    }
};
