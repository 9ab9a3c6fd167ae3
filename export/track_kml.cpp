/*
 * Writes a track as KML text: the head opens the document, the first point opens the line, and the
 * tail closes both. The caller carries the state, through the first flag and the last point.
 */
#include "track_formats.h"

namespace {

// "longitude,latitude,height" in degrees and metres, as KML orders them.
void Coordinates(TrackText &out, const TrackPoint &p)
{
    out.Degrees(p.longitude);
    out.Char(',');
    out.Degrees(p.latitude);
    out.Char(',');
    out.Fixed(p.heightGiven ? p.height : 0, 3);
}

// The name is written as it stands, so it must hold no markup characters.
void Placemark(TrackText &out, const char *name, const TrackPoint &p)
{
    out.Text("<Placemark>\n<name>");
    out.Text(name);
    out.Text("</name>\n");
    if (p.timeGiven) {
        out.Text("<TimeStamp><when>");
        out.UtcTime(p.utcMs);
        out.Text("</when></TimeStamp>\n");
    }
    out.Text("<Point><coordinates>");
    Coordinates(out, p);
    out.Text("</coordinates></Point>\n</Placemark>\n");
}

} // namespace

void KmlHead(TrackText &out, std::string_view name)
{
    out.Text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
             "<Document>\n<name>");
    out.XmlText(name);
    out.Text("</name>\n");
}

void KmlPoint(TrackText &out, const TrackPoint &p, bool first)
{
    // The start placemark must be complete before the line's own placemark opens. The first point
    // is then written again as part of the line.
    if (first) {
        Placemark(out, "Start", p);
        out.Text("<Placemark>\n<name>Track</name>\n<LineString>\n<tessellate>1</tessellate>\n<coordinates>\n");
    }
    Coordinates(out, p);
    out.Char('\n');
}

void KmlTail(TrackText &out, const TrackPoint *last)
{
    // Without a point the line was never opened, and its closing tags would match nothing.
    if (last) {
        out.Text("</coordinates>\n</LineString>\n</Placemark>\n");
        Placemark(out, "End", *last);
    }
    out.Text("</Document>\n</kml>\n");
}
