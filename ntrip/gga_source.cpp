/*
 * Makes the GGA sentence from whichever decoder the input holds, after checking that its position
 * is valid. An NMEA sentence is rebuilt from its stored fields, while the two binary protocols go
 * through the formatters of the side file.
 */
#include "gga_source.h"

#include <cstring>

namespace {

constexpr int GgaFields = 15; // the address and fourteen fields

bool NmeaGgaSentence(const NmeaReader &reader, NmeaText &out)
{
    const NmeaSentenceTable &gga = reader.GgaTable();
    const char *quality = gga.Field(6);
    // An empty quality field or "0" means no fix, so no position is given out.
    if (quality[0] == '\0' || std::strcmp(quality, "0") == 0)
        return false;
    out.Start();
    out.Char('$');
    out.Text(gga.Field(0));
    for (int k = 1; k < GgaFields; ++k) {
        out.Char(',');
        out.Text(gga.Field(k));
    }
    out.Char('*');
    out.Finish();
    return true;
}

} // namespace

bool MakeGga(const ReceiverInput &input, NmeaText &out)
{
    out.Clear();
    // One overload for each decoder type that Visit may pass; out stays empty when one returns
    // false.
    struct {
        NmeaText &out;
        // The count comes first, so the table is not read before a GGA has arrived.
        bool operator()(const NmeaReader &reader) const { return reader.GgaCount() > 0 && NmeaGgaSentence(reader, out); }
        bool operator()(const BinrDecoder &d) const
        {
            if (!(d.PvtVector().NavStatus() & NavFlag::Valid))
                return false;
            FormatBinrGga(out, d.PvtVector(), d.DopAndCounts());
            return true;
        }
        bool operator()(const Binr2Decoder &d) const
        {
            if (!(d.Pvt().StatusFlags() & NavFlag::Valid))
                return false;
            FormatBinr2Gga(out, d.Pvt(), d.TimeInfo());
            return true;
        }
    } make{out};
    return input.Visit(make);
}
