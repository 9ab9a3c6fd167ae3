/*
 * Writes position errors as CSV lines and recognises such a file by its head.
 */
#include "errors_csv.h"

#include "regular_file.h"

#include <cmath>
#include <cstring>

namespace {
constexpr char kHead[] = "time,east,north,up,horizontal,along,cross\n";
} // namespace

void ErrorsCsvHead(TrackText &out) { out.Text(kHead); }

void ErrorsCsvLine(TrackText &out, const PairError &e)
{
    out.UtcTime(e.utcMs);
    for (const double value : {e.east, e.north, e.up, e.horizontal, e.along, e.cross}) {
        out.Char(',');
        // A NaN leaves its field empty, commas kept.
        if (!std::isnan(value))
            out.Fixed(value, 3);
    }
    out.Char('\n');
}

bool HoldsErrorsCsv(const char *path)
{
    char actual[sizeof kHead - 1];
    const ssize_t size = ReadRegularHead(path, actual, sizeof actual);
    // Only the bytes read are compared, so an empty file or a cut-off head passes too.
    return size >= 0 && std::memcmp(actual, kHead, size_t(size)) == 0;
}
