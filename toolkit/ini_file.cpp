/*
 * Keeps an INI file in memory as sections of key and value strings, and converts to and from
 * numbers only when a value is read or written. Load fills the sections through Parse, the Read
 * methods look entries up through Find, and the Write methods all end in WriteString and Set.
 * Section and key names match without regard to ASCII case. Changes reach the disk only through
 * Save, which writes sections and entries alone, so comment lines from a loaded file are not kept.
 */
#include "ini_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds ASCII letters only, so the result does not depend on the locale; other bytes, such as
// those of UTF-8 letters, must be equal.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// Takes the whole text or nothing: " 12 " gives 12, "12x" fails. On failure the result is left
// untouched.
bool ParseInteger(std::string_view text, int &result)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return false;
    // Read as unsigned 64 bits, so the range checks below see the true magnitude. A second sign,
    // as in "--5", fails because from_chars takes no sign for an unsigned type.
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    if (base == 16) {
        // Hexadecimal is a 32-bit pattern: 0xFFFFFFFF reads as -1.
        if (magnitude > 0xFFFFFFFFu)
            return false;
        uint32_t bits = static_cast<uint32_t>(magnitude);
        // Unsigned subtraction wraps, so "-0x1" becomes 0xFFFFFFFF and reads as -1.
        if (negative)
            bits = 0u - bits;
        result = static_cast<int32_t>(bits);
        return true;
    }
    // The negative side reaches one further: "-2147483648" passes, "2147483648" fails.
    const uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    if (magnitude > limit)
        return false;
    result = negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

bool ParseFloat(std::string_view text, double &result)
{
    text = Trim(text);
    // from_chars accepts no leading plus, so it is removed here. "+-5" is refused, as it would
    // otherwise read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return false;
    }
    std::string normal(text);
    const size_t comma = normal.find(',');
    if (comma != std::string::npos) {
        // One comma may stand for the decimal point: "1,5" reads as 1.5. With a point or a second
        // comma beside it, as in "1,234.5", the text is refused.
        if (normal.find('.') != std::string::npos || normal.find(',', comma + 1) != std::string::npos)
            return false;
        normal[comma] = '.';
    }
    if (normal.empty())
        return false;
    double value = 0;
    const char *last = normal.data() + normal.size();
    const auto [end, error] = std::from_chars(normal.data(), last, value, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", which are refused here.
    if (error != std::errc() || end != last || !std::isfinite(value))
        return false;
    result = value;
    return true;
}

bool WriteAll(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string FormatIniFloat(double value)
{
    if (value == 0)
        return "0";  // also for -0
    char buffer[64];
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 is written as 0.3; the last
    // bits of a double may not survive a round trip.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (error != std::errc())
        return "0";
    std::string text(buffer, end);
    // Compact exponent: "1.5e-05" becomes "1.5E-5", "2e+20" becomes "2E20".
    const size_t e = text.find('e');
    if (e != std::string::npos) {
        std::string exponent = text.substr(e + 1);
        std::string sign;
        if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
            if (exponent[0] == '-')
                sign = "-";
            exponent.erase(0, 1);
        }
        // Only leading zeros go: "05" becomes "5", "20" stays.
        const size_t digits = exponent.find_first_not_of('0');
        exponent = digits == std::string::npos ? "0" : exponent.substr(digits);
        text = text.substr(0, e) + "E" + sign + exponent;
    }
    return text;
}

bool IniFile::Load(const std::string &path)
{
    sections_.clear();
    std::FILE *file = std::fopen(path.c_str(), "rb");
    // A file that does not exist counts as loaded and empty; other open errors are failures.
    if (!file)
        return errno == ENOENT;
    std::string text;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return false;
    Parse(text);
    return true;
}

void IniFile::Parse(const std::string &text)
{
    std::string_view rest(text);
    // With a byte order mark left in place, a header on the first line would not begin with '['
    // and would be missed.
    if (rest.substr(0, 3) == "\xEF\xBB\xBF")
        rest.remove_prefix(3);
    // Points into sections_, which may move when a section is added. That happens only through
    // SectionFor below, whose result replaces this pointer; Set finds the current section by name
    // and adds none.
    Section *current = nullptr;
    while (!rest.empty()) {
        const size_t newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            if (close == std::string_view::npos)
                continue;
            current = &SectionFor(std::string(Trim(line.substr(1, close - 1))));
            continue;
        }
        // The first '=' divides the line, so "a=b=c" gives key "a" and value "b=c".
        const size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos)
            continue;
        const std::string_view key = Trim(line.substr(0, equals));
        if (key.empty())
            continue;
        // With keepExisting set, the first of several equal keys wins, also when a section appears
        // twice in the file.
        Set(current->name, std::string(key), std::string(Trim(line.substr(equals + 1))), true);
    }
}

bool IniFile::Save(const std::string &path) const
{
    std::string text;
    for (const Section &section : sections_) {
        if (!text.empty())
            text += "\r\n";
        text += "[" + section.name + "]\r\n";
        for (const Entry &entry : section.entries)
            text += entry.key + "=" + entry.value + "\r\n";
    }

    // Written beside the target and then renamed over it, so a failed write leaves the old file as
    // it was.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

const IniFile::Entry *IniFile::Find(const std::string &section, const std::string &key) const
{
    for (const Section &s : sections_) {
        if (!SameName(s.name, section))
            continue;
        for (const Entry &entry : s.entries) {
            if (SameName(entry.key, key))
                return &entry;
        }
        // SectionFor never adds a second section of the same name, so the search can end here.
        return nullptr;
    }
    return nullptr;
}

IniFile::Section &IniFile::SectionFor(const std::string &name)
{
    for (Section &section : sections_) {
        if (SameName(section.name, name))
            return section;
    }
    // The returned reference holds only until another section is added.
    sections_.push_back(Section{name, {}});
    return sections_.back();
}

void IniFile::Set(const std::string &section, const std::string &key, std::string value, bool keepExisting)
{
    Section &s = SectionFor(section);
    for (Entry &entry : s.entries) {
        if (SameName(entry.key, key)) {
            if (!keepExisting)
                entry.value = std::move(value);
            return;
        }
    }
    s.entries.push_back(Entry{key, std::move(value)});
}

bool IniFile::HasKey(const std::string &section, const std::string &key) const
{
    return Find(section, key) != nullptr;
}

std::string IniFile::ReadString(const std::string &section, const std::string &key,
                                const std::string &defaultValue) const
{
    const Entry *entry = Find(section, key);
    if (!entry)
        return defaultValue;
    std::string_view value = entry->value;
    // Removes one pair of matching quotes, which lets a value keep blanks at its ends. The size
    // check leaves a lone quote as it is. The stored text keeps its quotes, so Save writes them
    // back.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

int IniFile::ReadInteger(const std::string &section, const std::string &key, int defaultValue) const
{
    const Entry *entry = Find(section, key);
    int value = 0;
    return entry && ParseInteger(entry->value, value) ? value : defaultValue;
}

bool IniFile::ReadBool(const std::string &section, const std::string &key, bool defaultValue) const
{
    // Any integer but 0 is true; a word such as "true" is no integer and gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const std::string &section, const std::string &key, double defaultValue) const
{
    const Entry *entry = Find(section, key);
    double value = 0;
    return entry && ParseFloat(entry->value, value) ? value : defaultValue;
}

void IniFile::WriteString(const std::string &section, const std::string &key, const std::string &value)
{
    // A line break would end the entry, and the rest would be read back as a line of its own.
    std::string oneLine = value;
    for (char &c : oneLine) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    Set(section, key, std::move(oneLine), false);
}

void IniFile::WriteInteger(const std::string &section, const std::string &key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string &section, const std::string &key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(const std::string &section, const std::string &key, double value)
{
    WriteString(section, key, FormatIniFloat(value));
}
