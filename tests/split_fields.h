#pragma once
// A text cut at a separator: the fields of a line, or the lines of a text.

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> Split(const std::string &text, char separator)
{
    std::vector<std::string> fields;
    std::stringstream in(text);
    std::string field;
    while (std::getline(in, field, separator))
        fields.push_back(field);
    // A last empty field; the end of a text's last line starts no line.
    if (!text.empty() && text.back() == separator && separator != '\n')
        fields.emplace_back();
    return fields;
}
