#include "nmea_messages.h"

#include "gnss_time.h"

#include <cmath>
#include <numbers>

namespace {

int NmeaNumber(const SkySatellite &s)
{
    switch (s.system) {
    case SimSystem::Glonass:
        return 64 + s.number;
    case SimSystem::Sbas:
        return s.number - 87;
    case SimSystem::Galileo:
        return 150 + s.number;
    default:
        return s.number;
    }
}

void Time(NmeaText &out, const GnssTime::CivilTime &c)
{
    out.Printf("%02d%02d%02d.%02d", c.hour, c.minute, c.second, c.millisecond / 10);
}

// ddmm.mmmmm or dddmm.mmmmm and the hemisphere letter.
void Angle(NmeaText &out, double degrees, int degreeDigits, char positive, char negative)
{
    const long long units = std::llround(std::fabs(degrees) * 60 * 100000); // 1e-5 minute
    const long long perDegree = 60LL * 100000;
    out.Printf("%0*lld%02lld.%05lld,%c", degreeDigits, units / perDegree, units % perDegree / 100000, units % 100000,
               degrees < 0 ? negative : positive);
}

void Position(NmeaText &out, const SimEpoch &e)
{
    if (!e.valid) {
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
    if (e.valid)
        out.Printf(",1,%02d,%.1f,%.2f,M,%.2f,M,,*", e.UsedCount(), e.hdop, e.heightM, e.geoidSeparationM);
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
    const auto mode = [&e](int used) { return e.valid && used > 0 ? 'A' : 'N'; };
    out.Printf(",%c%c%c,%02d,", mode(e.gpsUsedCount), mode(e.glonassUsedCount), mode(e.galileoUsedCount), e.UsedCount());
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
        const double knots = std::hypot(e.velocityNorth, e.velocityEast) * 3600.0 / 1852.0;
        double course = std::atan2(e.velocityEast, e.velocityNorth) * 180.0 / std::numbers::pi;
        if (course < 0)
            course += 360.0;
        out.Printf(",%.2f,%.1f,", knots, course);
    } else {
        out.Text(",,,");
    }
    out.Printf("%02d%02d%02d,,,%c*", c.day, c.month, c.year % 100, e.valid ? 'A' : 'N');
    out.Finish();
}

void Gsa(NmeaText &out, const SimEpoch &e, const char *talker, uint8_t system)
{
    out.Start();
    out.Printf("$%sGSA,A,%d", talker, e.valid ? 3 : 1);
    int listed = 0;
    for (int i = 0; i < e.satelliteCount && listed < 12; ++i) {
        const SkySatellite &s = e.satellites[i];
        if (s.system == system && s.used) {
            out.Printf(",%d", NmeaNumber(s));
            ++listed;
        }
    }
    for (; listed < 12; ++listed)
        out.Char(',');
    out.Printf(",%.1f,%.1f,%.1f*", e.pdop, e.hdop, e.vdop);
    out.Finish();
}

void Porzd(NmeaText &out, const SimEpoch &e)
{
    out.Start();
    out.Printf("$PORZD,%c,%.1f*", e.valid ? 'A' : 'V', std::hypot(e.rmsEast, e.rmsNorth));
    out.Finish();
}

// Sentences of four satellites of the given systems.
void Gsv(NmeaText &out, const SimEpoch &e, const char *talker, uint8_t systems)
{
    const SkySatellite *listed[SkyModel::Capacity];
    int n = 0;
    for (int i = 0; i < e.satelliteCount; ++i)
        if (e.satellites[i].system & systems)
            listed[n++] = &e.satellites[i];
    const int sentences = (n + 3) / 4;
    for (int k = 0; k < sentences; ++k) {
        out.Start();
        out.Printf("$%sGSV,%d,%d,%02d", talker, sentences, k + 1, n);
        for (int i = 4 * k; i < n && i < 4 * k + 4; ++i) {
            const SkySatellite &s = *listed[i];
            out.Printf(",%02d,%02ld,%03ld,%02ld", NmeaNumber(s), std::lround(s.elevation), std::lround(s.azimuth) % 360,
                       std::lround(s.snr));
        }
        out.Char('*');
        out.Finish();
    }
}

} // namespace

void AppendNmeaEpoch(NmeaText &out, const SimEpoch &e, bool withGns)
{
    const GnssTime::CivilTime c = GnssTime::ToCivil(e.unixMs);
    Gga(out, e, c);
    if (withGns)
        Gns(out, e, c);
    Rmc(out, e, c);
    if (e.systems & SimSystem::Gps)
        Gsa(out, e, "GP", SimSystem::Gps);
    if (e.systems & SimSystem::Glonass)
        Gsa(out, e, "GL", SimSystem::Glonass);
    if (e.systems & SimSystem::Galileo)
        Gsa(out, e, "GA", SimSystem::Galileo);
    Porzd(out, e);
    Gsv(out, e, "GP", SimSystem::Gps | SimSystem::Sbas);
    Gsv(out, e, "GL", SimSystem::Glonass);
    Gsv(out, e, "GA", SimSystem::Galileo);
}
