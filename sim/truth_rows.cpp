/*
 * Appends CSV text to a TrackText, with the fields of TruthRow in the order of TruthHead's heading
 * and the angles passed to Degrees in radians.
 */
#include "truth_rows.h"

#include <numbers>

void TruthHead(TrackText &out) { out.Text("time,latitude,longitude,height\n"); }

void TruthRow(TrackText &out, const SimEpoch &epoch)
{
    constexpr double radians = std::numbers::pi / 180;
    out.UtcTime(epoch.unixMs);
    out.Char(',');
    out.Degrees(epoch.trueLatitudeDeg * radians);
    out.Char(',');
    out.Degrees(epoch.trueLongitudeDeg * radians);
    out.Char(',');
    out.Fixed(epoch.trueHeightM, 3);
    out.Char('\n');
}
