/*
 * Turns the lines of a CSV track into reference epochs. ReadHeader must succeed first, since it
 * stores in index_ the column of each wanted name, and ReadPoint then picks the fields of a line
 * by those positions. Both split lines with Fields; ReadPoint hands the texts to ReadIsoUtc and
 * ReadDouble and converts degrees to radians.
 */
#include "track_csv_reading.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace {

// The fields of a line in turn, without its line end.
class Fields {
public:
    explicit Fields(std::string_view line)
    {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        rest_ = line;
    }
    bool Next(std::string_view &field)
    {
        if (done_)
            return false;
        // The last field has no comma after it, so done_ rather than an empty rest_ ends the walk:
        // "a," yields "a" and then an empty field, and an empty line yields one empty field.
        const size_t comma = rest_.find(',');
        field = rest_.substr(0, comma);
        done_ = comma == std::string_view::npos;
        rest_ = done_ ? std::string_view{} : rest_.substr(comma + 1);
        return true;
    }

private:
    std::string_view rest_;
    bool done_ = false;
};

bool ReadDouble(std::string_view text, double &value)
{
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so ptr must reach the end, which
    // turns down "12x"; it also accepts "inf" and "nan", which isfinite rejects.
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Exactly `digits` decimal digits at `at`.
bool ReadDigits(std::string_view text, size_t at, size_t digits, int &value)
{
    if (at + digits > text.size())
        return false;
    value = 0;
    for (size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

bool ReadIsoUtc(std::string_view text, int64_t &unixMs)
{
    CivilDate date;
    int hour, minute, second;
    // The order matters: substr throws when its start lies beyond the text, and the checks before
    // it prove the text long enough. Second 60 is let through for a leap second.
    if (!ReadDigits(text, 0, 4, date.year) || text.substr(4, 1) != "-" || !ReadDigits(text, 5, 2, date.month) ||
        text.substr(7, 1) != "-" || !ReadDigits(text, 8, 2, date.day) || text.substr(10, 1) != "T" ||
        !ReadDigits(text, 11, 2, hour) || text.substr(13, 1) != ":" || !ReadDigits(text, 14, 2, minute) ||
        text.substr(16, 1) != ":" || !ReadDigits(text, 17, 2, second) || date.month < 1 || date.month > 12 ||
        date.day < 1 || date.day > 31 || hour > 23 || minute > 59 || second > 60)
        return false;
    size_t at = 19;
    int ms = 0;
    if (text.substr(at, 1) == ".") {
        int scale = 100;
        // Digits weigh 100, 10, 1 and then 0, so ".1239" gives 123 ms, cut off rather than
        // rounded.
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10)
            ms += (text[at] - '0') * scale;
    }
    if (text.substr(at) != "Z" && at != text.size())
        return false;
    unixMs = int64_t(DaysSince1970(date)) * 86400000 + ((hour * 60 + minute) * 60 + second) * int64_t(1000) + ms;
    return true;
}

bool TrackCsvReading::ReadHeader(std::string_view line)
{
    constexpr std::string_view names[Columns] = {"time", "latitude", "longitude", "height"};
    Fields fields(line);
    std::string_view field;
    // The first column of a repeated name wins, as index_ is set only while negative.
    for (int column = 0; fields.Next(field); ++column)
        for (int c = 0; c < Columns; ++c)
            if (field == names[c] && index_[c] < 0)
                index_[c] = column;
    for (int c = 0; c < Columns; ++c)
        if (index_[c] < 0)
            return false;
    return true;
}

bool TrackCsvReading::ReadPoint(std::string_view line, ReferenceEpoch &epoch) const
{
    std::string_view field[Columns];
    bool found[Columns] = {};
    Fields fields(line);
    std::string_view text;
    for (int column = 0; fields.Next(text); ++column)
        for (int c = 0; c < Columns; ++c)
            if (index_[c] == column) {
                field[c] = text;
                found[c] = true;
            }
    double latitude, longitude;
    // The time is written to the epoch before the angles are checked, so false can leave it partly
    // changed.
    if (!found[Time] || !found[Latitude] || !found[Longitude] || !ReadIsoUtc(field[Time], epoch.utcMs) ||
        !ReadDouble(field[Latitude], latitude) || !ReadDouble(field[Longitude], longitude) ||
        std::fabs(latitude) > 90 || std::fabs(longitude) > 180)
        return false;
    constexpr double radians = std::numbers::pi / 180;
    double height;
    epoch.position = {latitude * radians, longitude * radians,
                      found[Height] && ReadDouble(field[Height], height) ? height : NoHeight};
    return true;
}
