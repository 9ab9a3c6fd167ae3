#pragma once
// The row that talvenor-convert --compare prints for a recording: its pairs
// with the reference, the solutions left unmatched, and the figures of the
// errors, as tab-separated text under a header or as one JSON object.

#include "reference_comparison.h"

#include <cstdio>
#include <string>

void PrintCompareHeader(FILE *out);
void PrintCompareRow(FILE *out, const std::string &file, const ComparisonFigures &figures, bool json);
