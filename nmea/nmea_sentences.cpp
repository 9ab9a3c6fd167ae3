#include "nmea_sentences.h"
#include "coord_time_text.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

void NmeaText::Printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text_ + size_, Capacity + 1 - size_, format, args);
    va_end(args);
    if (n > 0)
        size_ = std::min(Capacity, size_ + size_t(n));
}

void NmeaText::Finish()
{
    uint8_t sum = 0;
    for (size_t i = start_ + 1; i + 1 < size_; ++i) // between "$" and the closing "*"
        sum ^= uint8_t(text_[i]);
    Printf("%02X\r\n", sum);
}

namespace {
constexpr double Pi = 3.141592653589793;
constexpr double KnotsPerKmh = 0.5399568034557235;
constexpr int SecondsPerWeek = 604800;

// Truncation toward zero into an int; a value outside the int range (a
// corrupted record) saturates instead of being undefined.
int TruncatedInt(long double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= (long double)std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v <= (long double)std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

struct TimeOfDay {
    int hours, minutes;
    double seconds;
};

TimeOfDay SplitTimeOfDay(long double s)
{
    s -= 86400.0L * TruncatedInt(s / 86400);
    const int h = TruncatedInt(s / 3600);
    s -= 3600.0L * h;
    const int m = TruncatedInt(s / 60);
    s -= 60.0L * m;
    return {h, m, double(s)};
}

// ddmm.mmmmm from degrees.
double DegreesMinutes(double degrees)
{
    const double whole = std::trunc(degrees);
    return std::fabs(whole + (degrees - whole) * 0.6) * 100;
}

// "ddmmyy" of the date text.
FixedText<10> NmeaDate(int32_t seconds, int32_t week)
{
    const FixedText<10> date = DateText(seconds, week);
    FixedText<10> out;
    size_t n = 0;
    for (char c : date.view())
        if (c != '.')
            out.chars[n++] = c;
    return out;
}

char GgaQuality(uint32_t flags)
{
    if ((flags & NavFlag::Valid) && (flags & NavFlag::Differential))
        return '2';
    return (flags & NavFlag::Valid) ? '1' : '0';
}

char RmcStatus(uint32_t flags) { return (flags & NavFlag::Valid) ? 'A' : 'V'; }

char RmcMode(uint32_t flags)
{
    if ((flags & NavFlag::Valid) && (flags & NavFlag::Differential))
        return 'D';
    return (flags & NavFlag::Valid) ? 'A' : 'N';
}

int GsaFix(uint32_t flags)
{
    if (flags & NavFlag::TwoDimensional)
        return 2;
    return (flags & NavFlag::Valid) ? 3 : 1;
}

struct SpeedAndCourse {
    float knotsBase; // speed in metres per second, as a 32-bit float
    float course;    // degrees, 0 to 360
};

SpeedAndCourse Motion(double velocityNorth, double velocityEast)
{
    const float north = float(velocityNorth);
    const float east = float(velocityEast);
    const float speed = float(std::sqrt(double(north) * north + double(east) * east));
    float course = 0;
    if (north != 0 || east != 0) {
        course = float(std::atan2(double(east), double(north)) * 180 * (1 / Pi));
        if (course < 0)
            course += 360;
    }
    return {speed, course};
}

// The GSA satellite list: used GPS satellites, then used GLONASS satellites
// as 65 + k, each followed by ",", then "," until 24 entries are written.
void PrintUsedList(NmeaText &out, uint32_t gpsMask, uint32_t glonassMask)
{
    int entries = 0;
    for (int k = 0; k < 32; ++k)
        if (gpsMask & (1u << k)) {
            out.Printf("%d,", k + 1);
            ++entries;
        }
    for (int k = 0; k < 24; ++k)
        if (glonassMask & (1u << k)) {
            out.Printf("%d,", 65 + k);
            ++entries;
        }
    for (; entries < 24; ++entries)
        out.Printf(",");
}

template <typename List, typename Convert>
void PrintGsv(NmeaText &out, const List &list, Convert convert)
{
    const int n = list.count;
    const int sentences = (n + 3) / 4;
    for (int i = 1; i <= sentences; ++i) {
        out.Start();
        out.Printf("$GPGSV,%d,%d,%d", sentences, i, n);
        for (int e = 4 * (i - 1); e < n && e < 4 * i; ++e) {
            const auto [number, elevation, azimuth, snr] = convert(list.entries[e]);
            out.Printf(",%02d,%02d,%03d,%02d", number, elevation, azimuth, snr);
        }
        out.Printf("*");
        out.Finish();
    }
}

struct GsvFields {
    int number, elevation, azimuth, snr;
};

// BINR2 time of day after the leap-second step; wrapped when it fell into the previous week.
struct Binr2Time {
    double seconds;
    bool wrapped;
};

Binr2Time Binr2UtcSeconds(const Binr2Pvt &pvt, const Binr2TimeInfo &time)
{
    double s = pvt.TimeOfWeekMs() * 0.001;
    bool wrapped = false;
    if (time.TimeFlags() & Binr2TimeInfo::LeapSecondsValid) {
        s -= time.LeapSeconds();
        if (s < 0) {
            s += SecondsPerWeek;
            wrapped = true;
        }
    }
    return {s, wrapped};
}

long double BinrSeconds(const BinrPvtVector &pvt) { return pvt.TimeOfWeekMs() * 0.001L + 0.0005L; }
double BinrDegrees(double radians) { return radians * (1 / Pi) * 180; }
} // namespace

void FormatBinrGga(NmeaText &out, const BinrPvtVector &pvt, const BinrDopAndCounts &dop)
{
    const TimeOfDay t = SplitTimeOfDay(BinrSeconds(pvt));
    const double lat = BinrDegrees(pvt.Latitude());
    const double lon = BinrDegrees(pvt.Longitude());
    out.Start();
    out.Printf("$GPGGA,%02d%02d%06.3lf,%010.5lf,%c,%011.5lf,%c,%c,%d,%0.1f,%.1lf,M,,M,,*", t.hours, t.minutes,
               t.seconds, DegreesMinutes(lat), lat >= 0 ? 'N' : 'S', DegreesMinutes(lon), lon >= 0 ? 'E' : 'W',
               GgaQuality(pvt.NavStatus()), dop.GpsUsedCount() + dop.GlonassUsedCount(), double(dop.Hdop()),
               pvt.Height());
    out.Finish();
}

void FormatBinrRmc(NmeaText &out, const BinrPvtVector &pvt)
{
    const long double s = BinrSeconds(pvt);
    const TimeOfDay t = SplitTimeOfDay(s);
    const double lat = BinrDegrees(pvt.Latitude());
    const double lon = BinrDegrees(pvt.Longitude());
    const SpeedAndCourse motion = Motion(pvt.VelocityNorth(), pvt.VelocityEast());
    const uint8_t flags = pvt.NavStatus();
    out.Start();
    out.Printf("$GPRMC,%02d%02d%06.3lf,%c,%010.5lf,%c,%011.5lf,%c,%05.1f,%05.1f,%s,,,%c*", t.hours, t.minutes,
               t.seconds, RmcStatus(flags), DegreesMinutes(lat), lat >= 0 ? 'N' : 'S', DegreesMinutes(lon),
               lon >= 0 ? 'E' : 'W', motion.knotsBase * 3.6 * KnotsPerKmh, double(motion.course),
               NmeaDate(TruncatedInt(s), pvt.WeekNumber()).c_str(), RmcMode(flags));
    out.Finish();
}

void FormatBinrGsa(NmeaText &out, const BinrSolutionStatus &status, const BinrPvtVector &pvt, const BinrDopAndCounts &dop)
{
    out.Start();
    out.Printf("$GPGSA,A,%d,", GsaFix(pvt.NavStatus()));
    PrintUsedList(out, status.GpsUsedMask(), status.GlonassUsedMask());
    out.Printf(",%0.1f,%0.1f*", double(dop.Hdop()), double(dop.Vdop()));
    out.Finish();
}

void FormatBinrPorzd(NmeaText &out, const BinrPvtVector &pvt)
{
    out.Start();
    out.Printf("$PORZD,%c,%.1f*", RmcStatus(pvt.NavStatus()), double(pvt.RmsError()));
    out.Finish();
}

void FormatBinrGsv(NmeaText &out, const BinrSatelliteList &list)
{
    PrintGsv(out, list, [](const BinrSatelliteList::Entry &e) {
        int number = e.Number;
        switch (e.System) {
        case 2: number += 64; break;
        case 4: number -= 87; break;
        case 8: number += 150; break;
        default: break;
        }
        return GsvFields{number, e.Elevation, e.Azimuth, e.SignalToNoise};
    });
}

void FormatBinr2Gga(NmeaText &out, const Binr2Pvt &pvt, const Binr2TimeInfo &time)
{
    const TimeOfDay t = SplitTimeOfDay(Binr2UtcSeconds(pvt, time).seconds);
    const double geoid = pvt.GeoidSeparation();
    out.Start();
    out.Printf("$GPGGA,%02d%02d%06.3lf,%010.5lf,%c,%011.5lf,%c,%c,%d,%0.1f,%.1lf,M,%.1f,M,,*", t.hours, t.minutes,
               t.seconds, DegreesMinutes(pvt.Latitude() * 1e-7), pvt.Latitude() >= 0 ? 'N' : 'S',
               DegreesMinutes(pvt.Longitude() * 1e-7), pvt.Longitude() >= 0 ? 'E' : 'W', GgaQuality(pvt.StatusFlags()),
               pvt.GpsUsedCount() + pvt.GlonassUsedCount(), pvt.Hdop() * 0.1, (pvt.Height() - geoid) * 0.01,
               geoid * 0.01);
    out.Finish();
}

void FormatBinr2Rmc(NmeaText &out, const Binr2Pvt &pvt, const Binr2TimeInfo &time)
{
    const Binr2Time utc = Binr2UtcSeconds(pvt, time);
    const TimeOfDay t = SplitTimeOfDay(utc.seconds);
    const SpeedAndCourse motion = Motion(pvt.VelocityNorth() * 0.01, pvt.VelocityEast() * 0.01);
    const uint32_t flags = pvt.StatusFlags();
    const int week = pvt.WeekNumber() - (utc.wrapped ? 1 : 0);
    out.Start();
    out.Printf("$GPRMC,%02d%02d%06.3lf,%c,%010.5lf,%c,%011.5lf,%c,%05.1f,%05.1f,%s,,,%c*", t.hours, t.minutes,
               t.seconds, RmcStatus(flags), DegreesMinutes(pvt.Latitude() * 1e-7), pvt.Latitude() >= 0 ? 'N' : 'S',
               DegreesMinutes(pvt.Longitude() * 1e-7), pvt.Longitude() >= 0 ? 'E' : 'W',
               motion.knotsBase * 3.6 * KnotsPerKmh, double(motion.course),
               NmeaDate(TruncatedInt(utc.seconds), week).c_str(), RmcMode(flags));
    out.Finish();
}

void FormatBinr2Gsa(NmeaText &out, const Binr2UsedSatellites &used, const Binr2Pvt &pvt)
{
    out.Start();
    out.Printf("$GPGSA,A,%d,", GsaFix(pvt.StatusFlags()));
    PrintUsedList(out, used.GpsUsedMask, used.GlonassUsedMask);
    out.Printf(",%0.1f,%0.1f*", pvt.Hdop() * 0.1, pvt.Vdop() * 0.1);
    out.Finish();
}

void FormatBinr2Porzd(NmeaText &out, const Binr2Pvt &pvt)
{
    const double a = pvt.RmsErrorA() * 0.1;
    const double b = pvt.RmsErrorB() * 0.1;
    out.Start();
    out.Printf("$PORZD,%c,%.1f*", RmcStatus(pvt.StatusFlags()), double(float(std::sqrt(a * a + b * b))));
    out.Finish();
}

void FormatBinr2Gsv(NmeaText &out, const Binr2SatelliteList &list)
{
    PrintGsv(out, list, [](const Binr2SatelliteList::Entry &e) {
        int number = e.Number;
        switch (e.System) {
        case 1: number += 64; break;
        case 4: number -= 87; break;
        case 8: number += 150; break;
        default: break;
        }
        return GsvFields{number, e.Elevation / 10, e.Azimuth / 10, e.SignalToNoise / 10};
    });
}
