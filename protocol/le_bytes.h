#pragma once
// Little-endian loads and stores of the integer and IEEE 754 types that the
// receiver's binary payloads carry. Every access names its byte offset; the
// callers check that the offset lies inside their buffer.

#include <cmath>
#include <cstdint>
#include <cstring>

template <typename T>
inline T LoadLe(const uint8_t *p)
{
    static_assert(sizeof(T) <= 8);
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= uint64_t(p[i]) << (8 * i);
    if constexpr (sizeof(T) == 8) {
        T out;
        std::memcpy(&out, &v, 8);
        return out;
    } else {
        using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>;
        Bits bits = Bits(v);
        T out;
        std::memcpy(&out, &bits, sizeof(T));
        return out;
    }
}

template <typename T>
inline void StoreLe(uint8_t *p, T value)
{
    static_assert(sizeof(T) <= 8);
    uint64_t v = 0;
    if constexpr (sizeof(T) == 8) {
        std::memcpy(&v, &value, 8);
    } else {
        using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>;
        Bits bits;
        std::memcpy(&bits, &value, sizeof(T));
        v = bits;
    }
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// The 10-byte extended format: a 64-bit significand with an explicit integer
// bit, then 15 bits of exponent biased by 16383 and the sign bit.
inline long double LoadFloat80(const uint8_t *p)
{
    const uint64_t significand = LoadLe<uint64_t>(p);
    const uint16_t signExponent = LoadLe<uint16_t>(p + 8);
    const int exponent = signExponent & 0x7FFF;
    const bool negative = (signExponent & 0x8000) != 0;
    long double value;
    if (exponent == 0x7FFF)
        value = (significand << 1) == 0 ? HUGE_VALL : NAN;
    else if (exponent == 0)
        value = std::ldexp((long double)significand, -16382 - 63);
    else
        value = std::ldexp((long double)significand, exponent - 16383 - 63);
    return negative ? -value : value;
}

inline void StoreFloat80(uint8_t *p, long double value)
{
    uint16_t signExponent = std::signbit(value) ? 0x8000 : 0;
    uint64_t significand = 0;
    value = std::fabs(value);
    if (std::isnan(value)) {
        signExponent |= 0x7FFF;
        significand = 0xC000000000000000ull;
    } else if (std::isinf(value)) {
        signExponent |= 0x7FFF;
        significand = 0x8000000000000000ull;
    } else if (value != 0) {
        int exponent;
        const long double fraction = std::frexp(value, &exponent); // value = fraction * 2^exponent, fraction in [0.5, 1)
        int biased = exponent - 1 + 16383;
        if (biased <= 0) { // subnormal in the extended format
            significand = uint64_t(std::ldexp(value, 16382 + 63));
            biased = 0;
        } else {
            significand = uint64_t(std::ldexp(fraction, 64));
        }
        signExponent |= uint16_t(biased);
    }
    StoreLe<uint64_t>(p, significand);
    StoreLe<uint16_t>(p + 8, signExponent);
}
