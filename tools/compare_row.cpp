/*
 * Prints one comparison per line, as tab-separated text or as a JSON object. Both forms and the
 * header take their column names and order from kKeys, so a new figure needs its key at the same
 * place in that table.
 */
#include "compare_row.h"

#include "report_text.h"

#include <iterator>

namespace {

// The columns of both forms, in order, by their JSON keys.
constexpr const char *kKeys[] = {"file",  "pairs", "unmatched", "mean_e",    "mean_n",    "mean_u",
                                 "cep50", "cep95", "drms2",     "v95",       "rms_along", "rms_cross", "max_h"};

} // namespace

void PrintCompareHeader(FILE *out)
{
    for (size_t i = 0; i < std::size(kKeys); ++i)
        std::fprintf(out, "%s%s", i ? "\t" : "", kKeys[i]);
    std::fputc('\n', out);
}

void PrintCompareRow(FILE *out, const std::string &file, const ComparisonFigures &f, bool json)
{
    if (json) {
        std::fputs("{\"file\":", out);
        PrintJsonString(out, file);
        std::fprintf(out, ",\"pairs\":%d,\"unmatched\":%d", f.pairs, f.unmatched);
    } else {
        std::fprintf(out, "%s\t%d\t%d", file.c_str(), f.pairs, f.unmatched);
    }
    const double figures[] = {f.meanEast, f.meanNorth, f.meanUp,   f.cep50,    f.cep95,
                              f.drms2,    f.vertical95, f.rmsAlong, f.rmsCross, f.maxHorizontal};
    // The 3 are file, pairs and unmatched, printed above: 10 figures and 3 make the 13 keys. This
    // checks the number only; the order must be kept by hand.
    static_assert(std::size(figures) + 3 == std::size(kKeys));
    for (size_t i = 0; i < std::size(figures); ++i) {
        // Figure i has key 3 + i: figure 0, meanEast, goes under "mean_e".
        if (json)
            std::fprintf(out, ",\"%s\":", kKeys[3 + i]);
        else
            std::fputc('\t', out);
        PrintNumber(out, true, figures[i], 3, json ? "null" : "-");
    }
    std::fputs(json ? "}\n" : "\n", out);
}
