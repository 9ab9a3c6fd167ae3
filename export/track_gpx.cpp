/*
 * Writes a track as GPX text in three steps that must run in order: the head opens the track and
 * its segment, each point adds one complete element, and the tail closes what the head opened.
 * Nothing is remembered between the calls.
 */
#include "track_formats.h"

void GpxHead(TrackText &out, std::string_view name)
{
    out.Text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<gpx version=\"1.1\" creator=\"Talvenor\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
             "<metadata><name>");
    // The name is free text, so it goes through XmlText, unlike the fixed markup.
    out.XmlText(name);
    out.Text("</name></metadata>\n<trk>\n<name>");
    out.XmlText(name);
    out.Text("</name>\n<trkseg>\n");
}

// The elements in the order of the GPX schema: ele, time, fix, sat, hdop, vdop.
void GpxPoint(TrackText &out, const TrackPoint &p)
{
    out.Text("<trkpt lat=\"");
    out.Degrees(p.latitude);
    out.Text("\" lon=\"");
    out.Degrees(p.longitude);
    out.Text("\">");
    if (p.heightGiven) {
        out.Text("<ele>");
        out.Fixed(p.height, 3);
        out.Text("</ele>");
    }
    if (p.timeGiven) {
        out.Text("<time>");
        out.UtcTime(p.utcMs);
        out.Text("</time>");
    }
    // An unknown value leaves out its whole element, not just the text inside.
    if (p.fix != TrackFix::Unknown) {
        out.Text("<fix>");
        out.Text(TrackFixName(p.fix));
        out.Text("</fix>");
    }
    if (p.satellites > 0) {
        out.Text("<sat>");
        out.Int(p.satellites);
        out.Text("</sat>");
    }
    if (p.hdopGiven) {
        out.Text("<hdop>");
        out.Shortest(p.hdop);
        out.Text("</hdop>");
    }
    if (p.vdopGiven) {
        out.Text("<vdop>");
        out.Shortest(p.vdop);
        out.Text("</vdop>");
    }
    out.Text("</trkpt>\n");
}

// Needed after a track without points too, or the elements stay open.
void GpxTail(TrackText &out) { out.Text("</trkseg>\n</trk>\n</gpx>\n"); }
