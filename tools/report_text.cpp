/*
 * Writes single values of a report row straight to a stream, leaving the separators to the caller.
 */
#include "report_text.h"

#include <cmath>

void PrintNumber(FILE *out, bool given, double value, int decimals, const char *none)
{
    if (given && std::isfinite(value))
        std::fprintf(out, "%.*f", decimals, value);
    else
        std::fputs(none, out);
}

void PrintJsonString(FILE *out, const std::string &text)
{
    std::fputc('"', out);
    for (const char c : text) {
        if (c == '"' || c == '\\')
            std::fprintf(out, "\\%c", c);
        else if (static_cast<unsigned char>(c) < 0x20)
            std::fprintf(out, "\\u%04x", unsigned(c));
        else
            std::fputc(c, out);
    }
    std::fputc('"', out);
}
