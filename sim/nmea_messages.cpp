/*
 * Renders one epoch as a fixed sequence of NMEA sentences appended to the caller's text. Each
 * sentence is opened with Start, written field by field up to its "*", and closed with Finish, in
 * that order. The NMEA 4.11 option selects the talkers, the Galileo numbering and whether
 * satellites in view are listed once or once per signal. Without a solution the position fields
 * are empty but keep their commas, so later fields stay in place.
 */
#include "nmea_messages.h"

#include "gnss_time.h"

#include <cmath>
#include <numbers>

namespace {

// NMEA 4.11 numbers Galileo satellites within their talker, as BeiDou's.
int NmeaNumber(const SkySatellite &s, bool nmea411)
{
    // GLONASS 3 gives 67, SBAS 120 gives 33, and Galileo 5 gives 155, or 5 under NMEA 4.11.
    switch (s.system) {
    case SimSystem::Glonass:
        return 64 + s.number;
    case SimSystem::Sbas:
        return s.number - 87;
    case SimSystem::Galileo:
        return nmea411 ? s.number : 150 + s.number;
    default:
        return s.number;
    }
}

// NMEA 4.11 signal identifiers.
namespace Signal {
constexpr int GpsL1 = 1, GpsL5 = 7, GlonassG1 = 1, GlonassG2 = 3, GalileoE1 = 7, GalileoE5a = 1, BeidouB1I = 1,
              BeidouB2a = 5;
} // namespace Signal

// What a GSV cycle lists: the satellites of some systems, and which of
// their signals; `signal` 0 for a sentence without the field.
struct GsvCycle {
    const char *talker;
    uint8_t systems;
    bool second; // the second signal's ratio
    int signal;
};

void Time(NmeaText &out, const GnssTime::CivilTime &c)
{
    // Hundredths are cut, not rounded: 999 ms prints as .99, so no carry into the seconds can
    // arise.
    out.Printf("%02d%02d%02d.%02d", c.hour, c.minute, c.second, c.millisecond / 10);
}

// ddmm.mmmmm or dddmm.mmmmm and the hemisphere letter.
void Angle(NmeaText &out, double degrees, int degreeDigits, char positive, char negative)
{
    // The whole angle is rounded once, before it is split, so the minutes cannot print as 60.
    // 59.99999999 degrees rounds to 360000000 units and prints as 6000.00000. The sign goes only
    // into the hemisphere letter.
    const long long units = std::llround(std::fabs(degrees) * 60 * 100000); // 1e-5 minute
    const long long perDegree = 60LL * 100000;
    out.Printf("%0*lld%02lld.%05lld,%c", degreeDigits, units / perDegree, units % perDegree / 100000, units % 100000,
               degrees < 0 ? negative : positive);
}

void Position(NmeaText &out, const SimEpoch &e)
{
    if (!e.valid) {
        // Three commas stand for four empty fields: two angles and their two letters.
        out.Text(",,,");
        return;
    }
    Angle(out, e.latitudeDeg, 2, 'N', 'S');
    out.Char(',');
    Angle(out, e.longitudeDeg, 3, 'E', 'W');
}

void Gga(NmeaText &out, const SimEpoch &e, const GnssTime::CivilTime &c)
{
    out.Start();
    out.Text("$GNGGA,");
    Time(out, c);
    out.Char(',');
    Position(out, e);
    // Both forms write nine commas, so a reader finds the same fields at the same places. The
    // number of used satellites is given even without a solution.
    if (e.valid)
        out.Printf(",%d,%02d,%.1f,%.2f,M,%.2f,M,,*", e.differential ? 2 : 1, e.UsedCount(), e.hdop, e.heightM,
                   e.geoidSeparationM);
    else
        out.Printf(",0,%02d,,,M,,M,,*", e.UsedCount());
    out.Finish();
}

void Gns(NmeaText &out, const SimEpoch &e, const GnssTime::CivilTime &c)
{
    out.Start();
    out.Text("$GNGNS,");
    Time(out, c);
    out.Char(',');
    Position(out, e);
    // One mode letter per system, in the order GPS, GLONASS, Galileo, BeiDou. A system that adds
    // no satellite to a valid solution reads N, and the fourth letter appears only when BeiDou is
    // switched on.
    const auto mode = [&e](int used) { return !e.valid || used == 0 ? 'N' : e.differential ? 'D' : 'A'; };
    out.Printf(",%c%c%c", mode(e.gpsUsedCount), mode(e.glonassUsedCount), mode(e.galileoUsedCount));
    if (e.systems & SimSystem::Beidou)
        out.Char(mode(e.beidouUsedCount));
    out.Printf(",%02d,", e.UsedCount());
    if (e.valid)
        out.Printf("%.1f,%.2f,%.2f,,*", e.hdop, e.heightM, e.geoidSeparationM);
    else
        out.Text(",,,,*");
    out.Finish();
}

void Rmc(NmeaText &out, const SimEpoch &e, const GnssTime::CivilTime &c)
{
    out.Start();
    out.Text("$GNRMC,");
    Time(out, c);
    out.Text(e.valid ? ",A," : ",V,");
    Position(out, e);
    if (e.valid) {
        // Metres per second to knots: 10 m/s is 36000 m an hour, or 19.44 knots.
        const double knots = std::hypot(e.velocityNorth, e.velocityEast) * 3600.0 / 1852.0;
        // East as the first argument makes the angle run clockwise from north. Motion due west
        // gives -90, which becomes 270.
        double course = std::atan2(e.velocityEast, e.velocityNorth) * 180.0 / std::numbers::pi;
        if (course < 0)
            course += 360.0;
        out.Printf(",%.2f,%.1f,", knots, course);
    } else {
        out.Text(",,,");
    }
    out.Printf("%02d%02d%02d,,,%c*", c.day, c.month, c.year % 100, !e.valid ? 'N' : e.differential ? 'D' : 'A');
    out.Finish();
}

// `systemId` 0: the talker names the system and no identifier follows.
void Gsa(NmeaText &out, const SimEpoch &e, const char *talker, uint8_t system, int systemId)
{
    out.Start();
    out.Printf("$%sGSA,A,%d", talker, e.valid ? 3 : 1);
    int listed = 0;
    // The scan needs both counts, as satelliteCount does not include the BeiDou entries. It stops
    // at twelve, the number of satellite fields in the sentence; further used satellites are left
    // out.
    for (int i = 0; i < e.satelliteCount + e.beidouCount && listed < 12; ++i) {
        const SkySatellite &s = e.satellites[i];
        if (s.system == system && s.used) {
            out.Printf(",%d", NmeaNumber(s, systemId != 0));
            ++listed;
        }
    }
    // Fills up to twelve fields so that the dilutions keep their position: five listed satellites
    // are followed by seven bare commas.
    for (; listed < 12; ++listed)
        out.Char(',');
    out.Printf(",%.1f,%.1f,%.1f", e.pdop, e.hdop, e.vdop);
    if (systemId != 0)
        out.Printf(",%d", systemId);
    out.Char('*');
    out.Finish();
}

void Porzd(NmeaText &out, const SimEpoch &e)
{
    out.Start();
    // The horizontal error joins both axes: 3 east and 4 north give 5.0.
    out.Printf("$PORZD,%c,%.1f*", e.valid ? 'A' : 'V', std::hypot(e.rmsEast, e.rmsNorth));
    out.Finish();
}

// Sentences of four satellites of the cycle's systems.
void Gsv(NmeaText &out, const SimEpoch &e, const GsvCycle &cycle)
{
    // Holds pointers into the epoch, not copies. The two counts together must not exceed
    // SkyModel::Capacity, since the loop does not check n.
    const SkySatellite *listed[SkyModel::Capacity];
    int n = 0;
    for (int i = 0; i < e.satelliteCount + e.beidouCount; ++i)
        if (e.satellites[i].system & cycle.systems)
            listed[n++] = &e.satellites[i];
    // Rounds up: nine satellites take three sentences, the last with one satellite. With none in
    // view the result is 0 and the cycle writes nothing.
    const int sentences = (n + 3) / 4;
    for (int k = 0; k < sentences; ++k) {
        out.Start();
        out.Printf("$%sGSV,%d,%d,%02d", cycle.talker, sentences, k + 1, n);
        for (int i = 4 * k; i < n && i < 4 * k + 4; ++i) {
            const SkySatellite &s = *listed[i];
            // The modulo follows the rounding because 359.6 rounds to 360, which has to print as
            // 000.
            out.Printf(",%02d,%02ld,%03ld,%02ld", NmeaNumber(s, cycle.signal != 0), std::lround(s.elevation),
                       std::lround(s.azimuth) % 360, std::lround(cycle.second ? s.secondSnr : s.snr));
        }
        if (cycle.signal != 0)
            out.Printf(",%X", cycle.signal);
        out.Char('*');
        out.Finish();
    }
}

} // namespace

void AppendNmeaEpoch(NmeaText &out, const SimEpoch &e, const SimulatorOptions &options)
{
    const GnssTime::CivilTime c = GnssTime::ToCivil(e.unixMs);
    Gga(out, e, c);
    if (options.nmeaGns)
        Gns(out, e, c);
    Rmc(out, e, c);
    // Before 4.11 the talker tells the systems apart; with it they share GN, and the identifier at
    // the end does. That identifier also makes Gsa number Galileo satellites the 4.11 way.
    const bool v411 = options.nmea411;
    if (e.systems & SimSystem::Gps)
        Gsa(out, e, v411 ? "GN" : "GP", SimSystem::Gps, v411 ? 1 : 0);
    if (e.systems & SimSystem::Glonass)
        Gsa(out, e, v411 ? "GN" : "GL", SimSystem::Glonass, v411 ? 2 : 0);
    if (e.systems & SimSystem::Galileo)
        Gsa(out, e, v411 ? "GN" : "GA", SimSystem::Galileo, v411 ? 3 : 0);
    // BeiDou has one form in both modes, though its satellites in view are listed only in the 4.11
    // cycles below.
    if (e.systems & SimSystem::Beidou)
        Gsa(out, e, "GN", SimSystem::Beidou, 4);
    Porzd(out, e);
    if (!v411) {
        for (const GsvCycle &cycle : {GsvCycle{"GP", SimSystem::Gps | SimSystem::Sbas, false, 0},
                                      GsvCycle{"GL", SimSystem::Glonass, false, 0},
                                      GsvCycle{"GA", SimSystem::Galileo, false, 0}})
            Gsv(out, e, cycle);
        return;
    }
    // Each talker gets two complete cycles with their own sentence counts. SBAS satellites are in
    // the first GP cycle only, so the two GP totals can differ.
    const GsvCycle cycles[] = {
        {"GP", SimSystem::Gps | SimSystem::Sbas, false, Signal::GpsL1}, {"GP", SimSystem::Gps, true, Signal::GpsL5},
        {"GL", SimSystem::Glonass, false, Signal::GlonassG1},           {"GL", SimSystem::Glonass, true, Signal::GlonassG2},
        {"GA", SimSystem::Galileo, false, Signal::GalileoE1},           {"GA", SimSystem::Galileo, true, Signal::GalileoE5a},
        {"GB", SimSystem::Beidou, false, Signal::BeidouB1I},            {"GB", SimSystem::Beidou, true, Signal::BeidouB2a},
    };
    for (const GsvCycle &cycle : cycles)
        Gsv(out, e, cycle);
}
