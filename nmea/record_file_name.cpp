#include "record_file_name.h"

#include <sys/stat.h>

#include <cstdio>

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The name with the next number before its first dot.
std::string NextNumberedName(std::string name)
{
    size_t dot = name.find('.');
    if (dot == std::string::npos)
        dot = name.size();
    int number = 1;
    if (dot >= 4 && name.compare(dot - 4, 2, "_n") == 0 && IsDigit(name[dot - 2]) && IsDigit(name[dot - 1])) {
        number = (name[dot - 2] - '0') * 10 + (name[dot - 1] - '0') + 1;
        name.erase(dot - 4, 4);
        dot -= 4;
    }
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_n%02d", number);
    name.insert(dot, suffix);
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
