/*
 * Reads numbers out of sentence fields in two ways. LeadingInteger and LeadingDecimal take what
 * stands at the front of a text and ignore the rest, so a 0 from them may also mean that there was
 * no number. The strict readers check the whole field and report what they found; ReadDecimal and
 * ReadNmeaAngle leave the digits and the point to ReadUnsignedDecimal and settle the sign
 * themselves. GsaLayoutOf reads no text: it derives field indices from the field count.
 */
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
    // A `from` of 0 wraps round to the largest size_t and gives an empty part as well; without
    // this test substr would throw for a start past the end.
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
    // Digits past the range are still consumed but no longer added, so value stays below 2^35 and
    // cannot overflow. "-2147483648" stops growing at 2147483648, which negated is exactly
    // INT32_MIN.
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
    // from_chars takes no leading plus, so the range starts after the sign; it ends where the scan
    // did, so "-12.5e3" gives -12.5.
    std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::fixed);
    return negative ? -value : value;
}

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

int32_t TwoDigits(const char *p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// The exact powers of ten of a double.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits with at most one point, at least one digit: their value, correctly
// rounded. Up to 15 digits the integer of all digits and the power of ten
// are exact, so one division rounds as the C library does.
FieldValue ReadUnsignedDecimal(std::string_view text, double &value)
{
    uint64_t digits = 0;
    int count = 0, decimals = 0;
    bool point = false;
    for (char c : text) {
        if (Digit(c)) {
            digits = digits * 10 + uint64_t(c - '0');
            ++count;
            decimals += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return FieldValue::Malformed;
        }
    }
    if (count == 0)
        return FieldValue::Malformed;
    // "4807.038" becomes 4807038 / 10^3. From 20 digits on `digits` may have wrapped, which does
    // no harm because the text itself is then read.
    if (count <= 15)
        value = double(digits) / ExactPowersOfTen[decimals];
    else
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return FieldValue::Given;
}

} // namespace

FieldValue ReadDecimal(std::string_view field, double &value)
{
    if (field.empty())
        return FieldValue::Empty;
    const bool negative = field[0] == '-';
    if (negative || field[0] == '+')
        field.remove_prefix(1);
    double magnitude = 0;
    if (ReadUnsignedDecimal(field, magnitude) != FieldValue::Given)
        return FieldValue::Malformed;
    value = negative ? -magnitude : magnitude;
    return FieldValue::Given;
}

FieldValue ReadCount(std::string_view field, int32_t &value)
{
    if (field.empty())
        return FieldValue::Empty;
    // Nine digits are at most 999999999, so the sum below needs no overflow check.
    if (field.size() > 9)
        return FieldValue::Malformed;
    int32_t n = 0;
    for (char c : field) {
        if (!Digit(c))
            return FieldValue::Malformed;
        n = n * 10 + (c - '0');
    }
    value = n;
    return FieldValue::Given;
}

FieldValue ReadNmeaAngle(std::string_view field, size_t degreeDigits, int32_t maxDegrees, std::string_view hemisphere,
                         char positiveSide, char negativeSide, double &radians)
{
    if (field.empty())
        return FieldValue::Empty;
    const size_t whole = degreeDigits + 2;
    // A point, if there is one, must come straight after the minutes. With two degree digits
    // "4807.038" splits into 48 degrees and 7.038 minutes, which is 48.1173 degrees.
    if (field.size() < whole || (field.size() > whole && field[whole] != '.'))
        return FieldValue::Malformed;
    int32_t degrees = 0;
    for (size_t i = 0; i < whole; ++i) {
        if (!Digit(field[i]))
            return FieldValue::Malformed;
        if (i < degreeDigits)
            degrees = degrees * 10 + (field[i] - '0');
    }
    double minutes = 0;
    if (ReadUnsignedDecimal(field.substr(degreeDigits), minutes) != FieldValue::Given)
        return FieldValue::Malformed;
    const bool negative = hemisphere.size() == 1 && hemisphere[0] == negativeSide;
    const bool positive = hemisphere.size() == 1 && hemisphere[0] == positiveSide;
    // At maxDegrees itself only zero minutes pass: with a limit of 90, "9000.00" is read and
    // "9000.01" is malformed.
    if (!(negative || positive) || minutes >= 60 || degrees > maxDegrees || (degrees == maxDegrees && minutes != 0))
        return FieldValue::Malformed;
    radians = (minutes * (1.0 / 60) + degrees) * (1.0 / 180) * std::numbers::pi;
    if (negative)
        radians = -radians;
    return FieldValue::Given;
}

FieldValue ReadTimeOfDay(std::string_view field, int32_t &msOfDay)
{
    if (field.empty())
        return FieldValue::Empty;
    constexpr size_t whole = 6;
    if (field.size() < whole || (field.size() > whole && field[whole] != '.'))
        return FieldValue::Malformed;
    for (size_t i = 0; i < field.size(); ++i)
        if (i != whole && !Digit(field[i]))
            return FieldValue::Malformed;
    const int32_t hours = TwoDigits(&field[0]), minutes = TwoDigits(&field[2]), seconds = TwoDigits(&field[4]);
    if (hours > 23 || minutes > 59 || seconds > 60)
        return FieldValue::Malformed;
    int32_t ms = ((hours * 60 + minutes) * 60 + seconds) * 1000;
    int32_t scale = 100;
    // The scale goes 100, 10, 1, 0, so decimals after the third are dropped: "123519.4567" gives
    // 45319456. With a leap second the result can reach 86400999, past the last millisecond of an
    // ordinary day.
    for (size_t i = whole + 1; i < field.size() && scale > 0; ++i, scale /= 10)
        ms += (field[i] - '0') * scale;
    msOfDay = ms;
    return FieldValue::Given;
}

GsaLayout GsaLayoutOf(const NmeaSentenceTable &gsa)
{
    constexpr int withSystem = 19;
    const int n = gsa.count;
    GsaLayout layout;
    if (n == withSystem)
        layout.system = n - 1;
    // The dilutions are found by counting back from the end: 18 and 19 fields both give satellites
    // 3 to 14 and dilutions 15 to 17, while 30 fields give satellites 3 to 26 and dilutions 27 to
    // 29.
    const int last = layout.system != 0 ? n - 2 : n - 1;
    if (last - 2 < GsaLayout::FirstSatellite)
        return layout;
    layout.lastSatellite = last - 3;
    layout.pdop = last - 2;
    layout.hdop = last - 1;
    layout.vdop = last;
    return layout;
}
