#include "record_file_name.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits beyond these are part of the name, not a number of the series.
constexpr size_t MaxDigits = 15;

// The number of a name ending in "_n" and two or more digits before `dot`,
// and where that ending starts; 0 when it has none. Past "_n99" the number
// just grows ("_n100", "_n101", ...), so a series has no end short of the disk.
int64_t NumberBefore(const std::string &name, size_t dot, size_t &start)
{
    size_t first = dot;
    while (first > 0 && IsDigit(name[first - 1]) && dot - first < MaxDigits)
        --first;
    // A longer run of digits fails here too: "_n" must come right before them.
    if (dot - first < 2 || first < 2 || name.compare(first - 2, 2, "_n") != 0)
        return 0;
    start = first - 2;
    return std::stoll(name.substr(first, dot - first));
}

// The name with the next number before its first dot.
std::string NextNumberedName(std::string name)
{
    size_t dot = name.find('.');
    if (dot == std::string::npos)
        dot = name.size();
    size_t start = dot;
    const int64_t number = NumberBefore(name, dot, start) + 1;
    name.erase(start, dot - start);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_n%02lld", static_cast<long long>(number));
    name.insert(start, suffix);
    return name;
}
} // namespace

std::string FreeRecordFileName(std::string name, const std::function<bool(const std::string &)> &exists)
{
    while (exists(name))
        name = NextNumberedName(std::move(name));
    return name;
}

bool NameTaken(const std::string &name)
{
    struct stat info;
    return ::lstat(name.c_str(), &info) == 0;
}

std::string SideFileNameOf(const std::string &recordName)
{
    const size_t dot = recordName.find('.');
    return dot == std::string::npos ? recordName + ".nme" : recordName.substr(0, dot + 1) + "nme";
}
