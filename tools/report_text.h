#pragma once
// The pieces that the rows of talvenor-convert's reports share.

#include <cstdio>
#include <string>

// A figure, or the text for none ("-" in a table, null in JSON).
void PrintNumber(FILE *out, bool given, double value, int decimals, const char *none);

// A JSON string of a file name: quotes, backslashes and control characters
// escaped; other bytes as they are (names are UTF-8 on the systems this runs on).
void PrintJsonString(FILE *out, const std::string &text);
