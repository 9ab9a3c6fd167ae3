/*
 * Test helpers that join byte runs into one stream and push it through a decoder of any type whose
 * PushByte gives an int, so that a test can compare results and places.
 */
#pragma once
// Feeding byte streams to a decoder and collecting the results that are not 0.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

using Bytes = std::vector<uint8_t>;

// offset is the index of the byte whose push gave the value, so a result on the tenth byte has
// offset 9.
struct Result {
    size_t offset;
    int value;
    bool operator==(const Result &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const Result &r)
{
    return os << "{at " << r.offset << ": " << r.value << "}";
}

template <typename Decoder>
std::vector<Result> Feed(Decoder &decoder, const Bytes &bytes)
{
    std::vector<Result> results;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (const int r = decoder.PushByte(bytes[i]); r != 0)
            results.push_back({i, r});
    return results;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes Repeat(uint8_t b, size_t n) { return Bytes(n, b); }
