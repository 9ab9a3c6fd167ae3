#pragma once
// The text of a track's header, point or footer in fixed storage. Numbers
// are written by std::to_chars, never by the C library's printf, whose
// decimal point follows the locale the program runs in.

#include <cstddef>
#include <cstdint>
#include <string_view>

class TrackText {
public:
    // A GPX head names the recording twice: a name of 255 bytes that are all
    // entities (6 bytes each) fits.
    static constexpr size_t Capacity = 4096;

    void Clear() { size_ = 0; }
    void Char(char c)
    {
        if (size_ < Capacity)
            text_[size_++] = c;
    }
    void Text(std::string_view text);
    // Text inside an XML element or attribute: markup characters as
    // entities, control characters and bytes that are not UTF-8 as "?".
    void XmlText(std::string_view text);
    // At least `width` digits, zeros in front.
    void Int(int64_t value, int width = 1);
    // With `precision` decimals.
    void Fixed(double value, int precision);
    // An angle in radians as degrees with 9 decimals (0.1 mm).
    void Degrees(double radians);
    // The fewest decimals that read back as the same float.
    void Shortest(float value);
    // "YYYY-MM-DDThh:mm:ss.sssZ" of milliseconds since 1970. A leap second
    // counted as UtcMilliseconds counts it reads as the first second of the
    // next day: XML's dateTime has no 60th second.
    void UtcTime(int64_t unixMs);

    std::string_view view() const { return {text_, size_}; }

private:
    char text_[Capacity];
    size_t size_ = 0;
};
