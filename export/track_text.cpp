/*
 * Builds a piece of a track file in the fixed buffer, as plain or escaped text, numbers, angles
 * and times. Numbers are formatted into a local array first, and everything reaches the buffer
 * through Char, which drops what goes beyond Capacity. The caller clears the buffer between
 * pieces.
 */
#include "track_text.h"

#include "solution_time.h"

#include <charconv>
#include <numbers>

void TrackText::Text(std::string_view text)
{
    for (char c : text)
        Char(c);
}

namespace {

// The length of the UTF-8 sequence that starts `text`, or 0 when it is none.
size_t Utf8Length(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte's top bits give the length: 0xE2 >> 4 is 0xE, so 3. A continuation byte, 0x80
    // to 0xBF, matches none and gives 0.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // 0xC0 and 0xC1 could only spell ASCII in two bytes, so they are refused. The size check keeps
    // the loop below inside `text`.
    if (length == 0 || length > text.size() || (length == 2 && lead < 0xC2))
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) >> 6) != 0x2)
            return 0;
    return length;
}

} // namespace

void TrackText::XmlText(std::string_view text)
{
    while (!text.empty()) {
        const size_t length = Utf8Length(text);
        const char c = text[0];
        if (length > 1)
            Text(text.substr(0, length));
        else if (c == '&')
            Text("&amp;");
        else if (c == '<')
            Text("&lt;");
        else if (c == '>')
            Text("&gt;");
        else if (c == '"')
            Text("&quot;");
        else if (c == '\'')
            Text("&apos;");
        else if (length == 0 || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            Char('?');
        else
            Char(c);
        // A byte that starts no sequence is passed over alone, so reading picks up again at the
        // next one.
        text.remove_prefix(length > 0 ? length : 1);
    }
}

void TrackText::Int(int64_t value, int width)
{
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
    if (value < 0)
        Char('-');
    // The width counts digits without the sign: -5 with width 2 gives "-05".
    for (int n = int(r.ptr - digits); n < width; ++n)
        Char('0');
    Text({digits, size_t(r.ptr - digits)});
}

void TrackText::Fixed(double value, int precision)
{
    // The largest double has 309 digits before the point, so with a sign up to 89 decimals fit.
    char digits[400];
    const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    Text({digits, size_t(r.ptr - digits)});
}

void TrackText::Degrees(double radians) { Fixed(radians * (180 / std::numbers::pi), 9); }

void TrackText::Shortest(float value)
{
    char digits[64];
    const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    Text({digits, size_t(r.ptr - digits)});
}

void TrackText::UtcTime(int64_t unixMs)
{
    constexpr int64_t msPerDay = 86400000;
    // Division truncates towards zero, so days before 1970 need rounding down: -1 gives day -1 and
    // ms 86399999, which reads 23:59:59.999.
    const int64_t day = unixMs >= 0 ? unixMs / msPerDay : (unixMs + 1) / msPerDay - 1;
    const int64_t ms = unixMs - day * msPerDay;
    const CivilDate date = CivilDateOf(int32_t(day));
    Int(date.year, 4);
    Char('-');
    Int(date.month, 2);
    Char('-');
    Int(date.day, 2);
    Char('T');
    Int(ms / 3600000, 2);
    Char(':');
    Int(ms / 60000 % 60, 2);
    Char(':');
    Int(ms / 1000 % 60, 2);
    Char('.');
    Int(ms % 1000, 3);
    Char('Z');
}
