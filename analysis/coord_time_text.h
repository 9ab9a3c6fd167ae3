#pragma once
// The short texts of the receiver's time and position that the windows show
// and the NMEA writer uses. Texts are 8-bit Latin-1; the degree sign is 0xB0.

#include <cstddef>
#include <cstdint>
#include <string_view>

// A text returned by value in fixed storage.
template <size_t N>
struct FixedText {
    char chars[N] = {};
    const char *c_str() const { return chars; }
    std::string_view view() const { return chars; }
};

// "hh:mm:ss" of a second of the week.
FixedText<10> TimeOfDayText(int32_t secondsOfWeek);
// "dd.mm.yy" of a second of the week in a week counted from 22 August 1999
// (week numbers modulo 1024 fall into that era; larger ones are not reduced).
FixedText<10> DateText(int32_t secondsOfWeek, int32_t week);
// "dd\xB0mm.mmmmmN" and "ddd\xB0mm.mmmmmE" of an angle in radians.
FixedText<80> LatitudeText(double radians);
FixedText<80> LongitudeText(double radians);
