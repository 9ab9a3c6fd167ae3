/*
 * Writes a track as comma-separated text, a header row and then one row per point, straight into
 * the caller's TrackText.
 */
#include "track_formats.h"

void CsvHead(TrackText &out)
{
    out.Text("time,latitude,longitude,height,fix,hdop,vdop,satellites,geoid_separation\n");
}

// The eight commas are written whether or not a value is known, which keeps all nine columns in
// place.
void CsvPoint(TrackText &out, const TrackPoint &p)
{
    if (p.timeGiven)
        out.UtcTime(p.utcMs);
    out.Char(',');
    out.Degrees(p.latitude);
    out.Char(',');
    out.Degrees(p.longitude);
    out.Char(',');
    if (p.heightGiven)
        out.Fixed(p.height, 3);
    out.Char(',');
    out.Text(TrackFixName(p.fix));
    out.Char(',');
    if (p.hdopGiven)
        out.Shortest(p.hdop);
    out.Char(',');
    if (p.vdopGiven)
        out.Shortest(p.vdop);
    out.Char(',');
    // A count of 0 is left empty, as unknown.
    if (p.satellites > 0)
        out.Int(p.satellites);
    out.Char(',');
    if (p.geoidSeparationGiven)
        out.Fixed(p.geoidSeparation, 3);
    out.Char('\n');
}
