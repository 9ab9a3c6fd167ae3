/*
 * Turns the text of a sourcetable into a list of mounts, and that list into a message or a table
 * for people. ParseSourcetable walks the text line by line, splits the STR lines with Fields and
 * copies what it keeps into strings, so the list does not depend on the text afterwards. The other
 * functions just read the finished list.
 */
#include "sourcetable.h"

#include <charconv>
#include <cstdio>

namespace {

// Empty fields are kept so that positions do not shift: "STR;A;;B" gives four, the third empty.
// The views point into the caller's text.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t semicolon = line.find(';');
        fields.push_back(line.substr(0, semicolon));
        if (semicolon == line.npos)
            return fields;
        line.remove_prefix(semicolon + 1);
    }
}

bool ReadDouble(std::string_view text, double &value)
{
    // from_chars expects a decimal point whatever the locale and skips no leading blanks; the
    // check of end refuses trailing text, as in "50.1N".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

} // namespace

std::vector<SourcetableMount> ParseSourcetable(std::string_view text)
{
    std::vector<SourcetableMount> mounts;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its line feed; then the whole rest is removed, which ends the
        // loop.
        text.remove_prefix(end == text.npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.starts_with("STR;"))
            continue;
        const std::vector<std::string_view> f = Fields(line);
        // f[1] exists because the "STR;" prefix contains a semicolon; the later fields need the
        // size checks below.
        if (f[1].empty())
            continue;
        SourcetableMount m;
        m.mount = f[1];
        m.format = f.size() > 3 ? f[3] : f.size() > 2 ? f[2] : std::string_view();
        if (f.size() > 6)
            m.systems = f[6];
        // A latitude read before the longitude fails stays in m, so the two numbers count just
        // when hasPosition is true.
        m.hasPosition = f.size() > 10 && ReadDouble(f[9], m.latitude) && ReadDouble(f[10], m.longitude);
        m.needsGga = f.size() > 11 && f[11] == "1";
        mounts.push_back(std::move(m));
    }
    return mounts;
}

// Compares with case and gives the first of duplicates. The pointer leads into the vector, so it
// must not be used after that is changed or destroyed.
const SourcetableMount *FindMount(const std::vector<SourcetableMount> &mounts, std::string_view mount)
{
    for (const SourcetableMount &m : mounts)
        if (m.mount == mount)
            return &m;
    return nullptr;
}

std::string MissingMountText(std::string_view mount, const std::vector<SourcetableMount> &mounts)
{
    std::string text = "NTRIP: no mountpoint ";
    text += mount;
    if (mounts.empty())
        return text;
    text += " (the caster has: ";
    for (size_t i = 0; i < mounts.size(); ++i)
        text += (i ? ", " : "") + mounts[i].mount;
    return text + ")";
}

std::string SourcetableListing(const std::vector<SourcetableMount> &mounts)
{
    std::string text = "mountpoint       format          systems          position              GGA\n";
    for (const SourcetableMount &m : mounts) {
        // The dash stays for a mount without a position.
        char position[32] = "-";
        if (m.hasPosition)
            std::snprintf(position, sizeof position, "%.2f %.2f", m.latitude, m.longitude);
        char line[512];
        // The widths match the heading but are minimums: a longer name is not cut to its column,
        // it pushes the later ones to the right.
        std::snprintf(line, sizeof line, "%-16s %-15s %-16s %-21s %s\n", m.mount.c_str(), m.format.c_str(),
                      m.systems.empty() ? "-" : m.systems.c_str(), position, m.needsGga ? "yes" : "no");
        text += line;
    }
    return text;
}
