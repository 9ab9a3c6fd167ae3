/*
 * Gathers a recording's counts, mean position and accuracy figures into one row and prints it as
 * tab-separated text or as a JSON object. MakeStatsRow leaves NaN where a figure has no height to
 * rest on. PrintFigures, shared by both forms, turns NaN, and the position and errors of a row
 * without accepted solutions, into "-" or null. Keys and values are matched by position alone.
 */
#include "stats_row.h"

#include "report_text.h"

#include <cmath>
#include <numbers>

bool MakeStatsRow(const std::string &file, const AccuracyTracker &tracker, const AcceptedPositions &positions,
                  const std::optional<GeodeticPoint> &reference, AccuracyPercentiles &percentiles, StatsRow &row)
{
    row = StatsRow{};
    row.file = file;
    row.all = tracker.All();
    row.accepted = tracker.Accepted();
    // A recording without accepted solutions still gets its row: the zeros left here are not
    // shown, since PrintFigures checks accepted.
    if (row.accepted == 0)
        return true;
    const PositionFigures &mean = tracker.Figures();
    const GeodeticPoint centre = reference.value_or(GeodeticPoint{mean.meanLatitude, mean.meanLongitude, mean.meanHeight});
    if (!percentiles.Measure(positions.Data(), positions.Count(), centre, row.percentiles))
        return false;
    constexpr double degrees = 180 / std::numbers::pi;
    row.latitude = mean.meanLatitude * degrees;
    row.longitude = mean.meanLongitude * degrees;
    // Solutions that gave no height (RMC alone) leave no height figure to show.
    if (row.percentiles.heightCount == 0)
        row.percentiles.rmsVertical = row.percentiles.vertical95 = NAN;
    const bool heights = mean.heightCount != 0;
    row.height = heights ? mean.meanHeight : NAN;
    // The tracker's rms is about its own mean, so with a reference the figures measured from
    // centre take its place.
    row.rms2d = reference ? row.percentiles.rmsHorizontal : mean.rms2D;
    row.rmsh = reference ? row.percentiles.rmsVertical : heights ? mean.rmsH : NAN;
    return true;
}

namespace {

// The columns of both forms, in order, by their JSON keys.
constexpr const char *kKeys[] = {"file",   "all",   "accepted", "availability", "lat",   "lon", "height",
                                 "rms2d",  "rmsh",  "cep50",    "cep95",        "drms2", "v95"};

// The numbers after the counts, each preceded by its separator (and key).
void PrintFigures(FILE *out, const StatsRow &row, bool json)
{
    const PercentileFigures &p = row.percentiles;
    // In the order of kKeys after its first three: 3 + 10 values make its 13 keys. Of 60
    // solutions, 45 accepted give 75.00; with no solutions the divisor 1 avoids a division by zero
    // and no value is printed.
    const struct {
        double value;
        int decimals;
    } figures[] = {
        {100.0 * row.accepted / (row.all > 0 ? row.all : 1), 2},
        {row.latitude, 9}, {row.longitude, 9}, {row.height, 3},
        {row.rms2d, 3}, {row.rmsh, 3}, {p.cep50, 3}, {p.cep95, 3}, {p.drms2, 3}, {p.vertical95, 3},
    };
    for (size_t i = 0; i < std::size(figures); ++i) {
        // Availability needs only solutions: none accepted out of 60 gives 0.00, while the other
        // figures stay empty.
        const bool given = i == 0 ? row.all > 0 : row.accepted > 0;
        if (json)
            std::fprintf(out, ",\"%s\":", kKeys[3 + i]);
        else
            std::fputc('\t', out);
        PrintNumber(out, given, figures[i].value, figures[i].decimals, json ? "null" : "-");
    }
}

} // namespace

void PrintStatsHeader(FILE *out)
{
    for (size_t i = 0; i < std::size(kKeys); ++i)
        std::fprintf(out, "%s%s", i ? "\t" : "", kKeys[i]);
    std::fputc('\n', out);
}

void PrintStatsRow(FILE *out, const StatsRow &row)
{
    std::fprintf(out, "%s\t%d\t%d", row.file.c_str(), row.all, row.accepted);
    PrintFigures(out, row, false);
    std::fputc('\n', out);
}

void PrintStatsJson(FILE *out, const StatsRow &row)
{
    std::fputs("{\"file\":", out);
    PrintJsonString(out, row.file);
    std::fprintf(out, ",\"all\":%d,\"accepted\":%d", row.all, row.accepted);
    PrintFigures(out, row, true);
    std::fputs("}\n", out);
}
