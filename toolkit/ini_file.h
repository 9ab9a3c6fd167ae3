#pragma once
// The classic sectioned settings file:
//
//   [Section]
//   Key=Value
//
// Lookup of sections and keys ignores ASCII case. Text is kept as bytes, so
// a file in Latin-1 or UTF-8 passes through unchanged. Reading accepts LF
// and CRLF; blank lines, ";" comments, lines without "=" and keys before the
// first section are skipped (comments are not written back). When a key
// appears twice in a section the first value counts. Saving writes CRLF
// line ends and keeps the sections and keys in the order the file listed
// them, followed by those first written since.

#include <string>
#include <vector>

class IniFile {
public:
    // Replaces the content with that of `path`. A missing file reads as an
    // empty one; false only when the file exists but cannot be read.
    bool Load(const std::string &path);
    // Writes through a temporary file beside `path` renamed over it.
    bool Save(const std::string &path) const;

    // Values are trimmed of blanks; one pair of enclosing quotes is removed.
    std::string ReadString(const std::string &section, const std::string &key,
                           const std::string &defaultValue) const;
    // Decimal, or hexadecimal after "0x", with an optional sign; anything
    // else, or a value outside 32 bits, gives the default.
    int ReadInteger(const std::string &section, const std::string &key, int defaultValue) const;
    // True when the stored integer is not zero.
    bool ReadBool(const std::string &section, const std::string &key, bool defaultValue) const;
    // Either "." or "," as the decimal separator; not finite gives the default.
    double ReadFloat(const std::string &section, const std::string &key, double defaultValue) const;

    // Line breaks in the value are replaced by blanks.
    void WriteString(const std::string &section, const std::string &key, const std::string &value);
    void WriteInteger(const std::string &section, const std::string &key, int value);
    // "1" or "0".
    void WriteBool(const std::string &section, const std::string &key, bool value);
    // Shortest text of up to 15 significant digits, "." as separator.
    void WriteFloat(const std::string &section, const std::string &key, double value);

    bool HasKey(const std::string &section, const std::string &key) const;
    void Clear() { sections_.clear(); }

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    const Entry *Find(const std::string &section, const std::string &key) const;
    Section &SectionFor(const std::string &name);
    void Set(const std::string &section, const std::string &key, std::string value, bool keepExisting);
    void Parse(const std::string &text);

    std::vector<Section> sections_;
};

// The text WriteFloat stores for `value`.
std::string FormatIniFloat(double value);
