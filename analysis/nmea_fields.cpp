#include "nmea_fields.h"

#include <charconv>
#include <numbers>

std::string_view Field(const NmeaSentenceTable &table, int k)
{
    if (k < 0 || k >= table.count)
        return {};
    return std::string_view(table.Field(k));
}

std::string_view Part(std::string_view text, size_t from, size_t length)
{
    if (from - 1 >= text.size())
        return {};
    return text.substr(from - 1, length);
}

int32_t LeadingInteger(std::string_view text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value <= INT32_MAX)
            value = value * 10 + (text[i] - '0');
    if (negative)
        value = -value;
    return int32_t(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

double LeadingDecimal(std::string_view text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t start = i;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            ++digits;
    }
    if (digits == 0)
        return 0;
    double value = 0;
    std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::fixed);
    return negative ? -value : value;
}

double NmeaAngle(std::string_view field, size_t degreeDigits, std::string_view hemisphere, char negativeSide,
                 size_t minuteLength)
{
    const int32_t degrees = LeadingInteger(Part(field, 1, degreeDigits));
    const double minutes = LeadingDecimal(Part(field, degreeDigits + 1, minuteLength));
    double radians = (minutes * (1.0 / 60) + degrees) * (1.0 / 180) * std::numbers::pi;
    if (hemisphere.size() == 1 && hemisphere[0] == negativeSide)
        radians = -radians;
    return radians;
}

GsaLayout GsaLayoutOf(const NmeaSentenceTable &gsa)
{
    constexpr int withSystem = 19;
    const int n = gsa.count;
    GsaLayout layout;
    if (n == withSystem)
        layout.system = n - 1;
    const int last = layout.system != 0 ? n - 2 : n - 1;
    if (last - 2 < GsaLayout::FirstSatellite)
        return layout;
    layout.lastSatellite = last - 3;
    layout.pdop = last - 2;
    layout.hdop = last - 1;
    layout.vdop = last;
    return layout;
}
