#include "nmea_sentences.h"
#include "coord_time_text.h"

#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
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
    // The exclusive-or of the characters between "$" and the closing "*",
    // eight at a time, then folded into one byte.
    const size_t end = size_ > 0 ? size_ - 1 : 0;
    size_t i = start_ + 1;
    uint64_t wide = 0;
    for (; i + 8 <= end; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, text_ + i, 8);
        wide ^= eight;
    }
    wide ^= wide >> 32;
    wide ^= wide >> 16;
    wide ^= wide >> 8;
    uint8_t sum = uint8_t(wide);
    for (; i < end; ++i)
        sum ^= uint8_t(text_[i]);
    static constexpr char hex[] = "0123456789ABCDEF";
    Char(hex[sum >> 4]);
    Char(hex[sum & 15]);
    Text("\r\n");
}

void FormatTableSentence(NmeaText &out, const NmeaSentenceTable &table)
{
    out.Start();
    out.Char('$');
    for (int k = 0; k < table.count; ++k) {
        if (k > 0)
            out.Char(',');
        out.Text(std::string_view(table.Field(k)));
    }
    out.Char('*');
    out.Finish();
}

namespace {
// Writes the digits of v, at least minDigits of them, zero-padded, ending
// just before end; returns where they begin.
char *DigitsBefore(char *end, unsigned long long v, int minDigits)
{
    char *p = end;
    while (v >= 100) {
        const unsigned pair = unsigned(v % 100);
        v /= 100;
        *--p = NmeaText::DigitPairs[2 * pair + 1];
        *--p = NmeaText::DigitPairs[2 * pair];
    }
    if (v >= 10) {
        *--p = NmeaText::DigitPairs[2 * v + 1];
        *--p = NmeaText::DigitPairs[2 * v];
    } else {
        *--p = char('0' + v);
    }
    for (int written = int(end - p); written < minDigits; ++written)
        *--p = '0';
    return p;
}
} // namespace

void NmeaText::WideInt(long long value, int width)
{
    char digits[24];
    char *end = digits + sizeof digits;
    const bool negative = value < 0;
    const unsigned long long magnitude = negative ? 0ull - (unsigned long long)value : (unsigned long long)value;
    char *begin = DigitsBefore(end, magnitude, width - (negative ? 1 : 0));
    if (negative)
        *--begin = '-';
    Text({begin, size_t(end - begin)});
}

void NmeaText::Fixed(double value, int width, int precision)
{
    static constexpr double scales[] = {1, 10, 100, 1000, 10000, 100000};
    const bool negative = std::signbit(value);
    const double scaled = std::fabs(value) * scales[precision];
    // Below 1e10 the product is within 1e-6 of a unit of the exact one, far
    // inside the margin kept around a rounding tie; large values, non-numbers
    // and widths past the buffer go to printf itself.
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (!(scaled < 1e10) || width > 20) {
        Printf("%0*.*f", width, precision, value);
        return;
    }
    bool up = fraction > 0.5;
    if (std::fabs(fraction - 0.5) < 1e-5) {
        // Near a tie the product may have been rounded to either side: its
        // rounding error, exact by the fused multiply-add, tells on which
        // side of the half the exact value lies. An exact tie goes to the
        // even neighbour, as printf takes it.
        const double error = std::fma(std::fabs(value), scales[precision], -scaled);
        const double aboveHalf = (fraction - 0.5) + error;
        up = aboveHalf > 0 || (aboveHalf == 0 && (static_cast<unsigned long long>(whole) & 1));
    }
    unsigned long long rounded = (unsigned long long)whole + (up ? 1 : 0);
    // The digits end 24 characters before the end of the buffer, so that a
    // number of up to 24 characters goes out in one copy of 24.
    char text[64];
    char *end = text + 40;
    char *begin = end;
    if (precision > 0) {
        for (int i = 0; i < precision; ++i, rounded /= 10)
            *--begin = char('0' + rounded % 10);
        *--begin = '.';
    }
    const int intWidth = width - (negative ? 1 : 0) - int(end - begin);
    begin = DigitsBefore(begin, rounded, intWidth);
    if (negative)
        *--begin = '-';
    const size_t length = size_t(end - begin);
    if (length <= 24 && Capacity - size_ >= 24) {
        std::memcpy(text_ + size_, begin, 24);
        size_ += length;
    } else {
        Text({begin, length});
    }
}

namespace {
constexpr double Pi = 3.141592653589793;
constexpr double KnotsPerKmh = 0.5399568034557235;
constexpr int SecondsPerWeek = 604800;

// Truncation toward zero into an int; a value outside the int range (a
// corrupted record) saturates instead of being undefined.
int TruncatedInt(long double v)
{
    constexpr long double most = std::numeric_limits<int>::max();
    constexpr long double least = std::numeric_limits<int>::min();
    if (!(v > least && v < most)) {
        if (std::isnan(v))
            return 0;
        return v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    // Through double, which truncates without switching the x87 rounding
    // mode: rounding to double can carry v across an integer away from zero
    // (2.99999999999999999 becomes 3.0), never towards it, so one step back
    // mends that.
    int truncated = int(double(v));
    if (v >= 0 ? (long double)truncated > v : (long double)truncated < v)
        truncated += v >= 0 ? -1 : 1;
    return truncated;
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
    for (uint32_t bits = gpsMask; bits != 0; bits &= bits - 1, ++entries) {
        out.Int(std::countr_zero(bits) + 1);
        out.Char(',');
    }
    for (uint32_t bits = glonassMask & 0xFFFFFF; bits != 0; bits &= bits - 1, ++entries) {
        out.Int(65 + std::countr_zero(bits));
        out.Char(',');
    }
    for (; entries < 24; ++entries)
        out.Char(',');
}

template <typename List, typename Convert>
void PrintGsv(NmeaText &out, const List &list, Convert convert)
{
    const int n = list.count;
    const int sentences = (n + 3) / 4;
    for (int i = 1; i <= sentences; ++i) {
        out.Start();
        out.Text("$GPGSV,"); // "$GPGSV,%d,%d,%d"
        out.Int(sentences);
        out.Char(',');
        out.Int(i);
        out.Char(',');
        out.Int(n);
        for (int e = 4 * (i - 1); e < n && e < 4 * i; ++e) {
            const auto [number, elevation, azimuth, snr] = convert(list.entries[e]);
            out.GsvEntry(number, elevation, azimuth, snr);
        }
        out.Char('*');
        out.Finish();
    }
}

// A satellite's number in NMEA form: GLONASS + 64, SBAS - 87, Galileo + 150,
// any other system as it is. BINR and BINR2 give GPS and GLONASS swapped
// codes; both give SBAS as 4 and Galileo as 8.
int NmeaSatelliteNumber(int number, uint8_t system, uint8_t glonassCode)
{
    static_assert(Binr2SatelliteList::SystemSbas == 4 && Binr2SatelliteList::SystemGalileo == 8);
    if (system == glonassCode)
        return number + 64;
    switch (system) {
    case 4: return number - 87;
    case 8: return number + 150;
    default: return number;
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

// "%02d%02d%06.3lf,"
void TimeField(NmeaText &out, const TimeOfDay &t)
{
    out.Int(t.hours, 2);
    out.Int(t.minutes, 2);
    out.Fixed(t.seconds, 6, 3);
    out.Char(',');
}

// "%010.5lf,%c,%011.5lf,%c,"
void PositionFields(NmeaText &out, double latitude, bool north, double longitude, bool east)
{
    out.Fixed(DegreesMinutes(latitude), 10, 5);
    out.Text(north ? ",N," : ",S,");
    out.Fixed(DegreesMinutes(longitude), 11, 5);
    out.Text(east ? ",E," : ",W,");
}

// "%05.1f,%05.1f," speed in knots and course in degrees
void MotionFields(NmeaText &out, const SpeedAndCourse &motion)
{
    out.Fixed(motion.knotsBase * 3.6 * KnotsPerKmh, 5, 1);
    out.Char(',');
    out.Fixed(double(motion.course), 5, 1);
    out.Char(',');
}

// "%0.1f,%0.1f*"
void DopFields(NmeaText &out, double hdop, double vdop)
{
    out.Fixed(hdop, 0, 1);
    out.Char(',');
    out.Fixed(vdop, 0, 1);
    out.Char('*');
}

// The seconds of the week that BINR's time gives, to be written with three
// decimals. A fraction that the writing would round up to a whole second is
// that second already, so that the minute, the hour and the date carry
// ("000100.000", never "000060.000").
long double BinrSeconds(const BinrPvtVector &pvt)
{
    const long double s = pvt.TimeOfWeekMs() * 0.001L + 0.0005L;
    const long double whole = std::floor(s);
    return s - whole >= 0.9995L ? whole + 1 : s;
}
double BinrDegrees(double radians) { return radians * (1 / Pi) * 180; }
} // namespace

namespace {

// Where a GGA sentence put its time of day and position fields, which the RMC
// of the same message repeats: copied instead of formatted twice.
struct SharedFields {
    std::string_view time;
    std::string_view position;
};

std::string_view Since(const NmeaText &out, size_t begin, size_t end) { return out.view().substr(begin, end - begin); }

// "$GPGGA,%02d%02d%06.3lf,%010.5lf,%c,%011.5lf,%c,%c,%d,%0.1f,%.1lf,M,,M,,*"
// `seconds` is BinrSeconds(pvt), read once for both sentences.
SharedFields BinrGga(NmeaText &out, const BinrPvtVector &pvt, const BinrDopAndCounts &dop, long double seconds)
{
    const double lat = BinrDegrees(pvt.Latitude());
    const double lon = BinrDegrees(pvt.Longitude());
    out.Start();
    out.Text("$GPGGA,");
    const size_t time = out.size();
    TimeField(out, SplitTimeOfDay(seconds));
    const size_t position = out.size();
    PositionFields(out, lat, lat >= 0, lon, lon >= 0);
    const SharedFields shared{Since(out, time, position), Since(out, position, out.size())};
    out.Char(GgaQuality(pvt.NavStatus()));
    out.Char(',');
    out.Int(dop.GpsUsedCount() + dop.GlonassUsedCount());
    out.Char(',');
    out.Fixed(double(dop.Hdop()), 0, 1);
    out.Char(',');
    out.Fixed(pvt.Height(), 0, 1);
    out.Text(",M,,M,,*");
    out.Finish();
    return shared;
}

// "$GPRMC,%02d%02d%06.3lf,%c,%010.5lf,%c,%011.5lf,%c,%05.1f,%05.1f,%s,,,%c*"
void BinrRmc(NmeaText &out, const BinrPvtVector &pvt, long double s, const SharedFields *shared)
{
    const uint8_t flags = pvt.NavStatus();
    out.Start();
    out.Text("$GPRMC,");
    if (shared)
        out.Text(shared->time);
    else
        TimeField(out, SplitTimeOfDay(s));
    out.Char(RmcStatus(flags));
    out.Char(',');
    if (shared) {
        out.Text(shared->position);
    } else {
        const double lat = BinrDegrees(pvt.Latitude());
        const double lon = BinrDegrees(pvt.Longitude());
        PositionFields(out, lat, lat >= 0, lon, lon >= 0);
    }
    MotionFields(out, Motion(pvt.VelocityNorth(), pvt.VelocityEast()));
    out.Text(NmeaDate(TruncatedInt(s), pvt.WeekNumber()).view());
    out.Text(",,,");
    out.Char(RmcMode(flags));
    out.Char('*');
    out.Finish();
}

} // namespace

void FormatBinrGga(NmeaText &out, const BinrPvtVector &pvt, const BinrDopAndCounts &dop)
{
    BinrGga(out, pvt, dop, BinrSeconds(pvt));
}

void FormatBinrRmc(NmeaText &out, const BinrPvtVector &pvt) { BinrRmc(out, pvt, BinrSeconds(pvt), nullptr); }

void FormatBinrPosition(NmeaText &out, const BinrPvtVector &pvt, const BinrDopAndCounts &dop,
                        const BinrSolutionStatus &status)
{
    const long double seconds = BinrSeconds(pvt);
    const SharedFields shared = BinrGga(out, pvt, dop, seconds);
    BinrRmc(out, pvt, seconds, &shared);
    FormatBinrGsa(out, status, pvt, dop);
    FormatBinrPorzd(out, pvt);
}

// "$GPGSA,A,%d,%s,%0.1f,%0.1f*"
void FormatBinrGsa(NmeaText &out, const BinrSolutionStatus &status, const BinrPvtVector &pvt, const BinrDopAndCounts &dop)
{
    out.Start();
    out.Text("$GPGSA,A,");
    out.Int(GsaFix(pvt.NavStatus()));
    out.Char(',');
    PrintUsedList(out, status.GpsUsedMask(), status.GlonassUsedMask());
    out.Char(',');
    DopFields(out, double(dop.Hdop()), double(dop.Vdop()));
    out.Finish();
}

// "$PORZD,%c,%.1f*"
void FormatBinrPorzd(NmeaText &out, const BinrPvtVector &pvt)
{
    out.Start();
    out.Text("$PORZD,");
    out.Char(RmcStatus(pvt.NavStatus()));
    out.Char(',');
    out.Fixed(double(pvt.RmsError()), 0, 1);
    out.Char('*');
    out.Finish();
}

void FormatBinrGsv(NmeaText &out, const BinrSatelliteList &list)
{
    PrintGsv(out, list, [](const BinrSatelliteList::Entry &e) {
        return GsvFields{NmeaSatelliteNumber(e.Number, e.System, 2), e.Elevation, e.Azimuth, e.SignalToNoise};
    });
}

namespace {

// "$GPGGA,%02d%02d%06.3lf,%010.5lf,%c,%011.5lf,%c,%c,%d,%0.1f,%.1lf,M,%.1f,M,,*"
SharedFields Binr2Gga(NmeaText &out, const Binr2Pvt &pvt, const Binr2TimeInfo &time)
{
    const double geoid = pvt.GeoidSeparation();
    out.Start();
    out.Text("$GPGGA,");
    const size_t timeField = out.size();
    TimeField(out, SplitTimeOfDay(Binr2UtcSeconds(pvt, time).seconds));
    const size_t position = out.size();
    PositionFields(out, pvt.Latitude() * 1e-7, pvt.Latitude() >= 0, pvt.Longitude() * 1e-7, pvt.Longitude() >= 0);
    const SharedFields shared{Since(out, timeField, position), Since(out, position, out.size())};
    out.Char(GgaQuality(pvt.StatusFlags()));
    out.Char(',');
    out.Int(pvt.GpsUsedCount() + pvt.GlonassUsedCount());
    out.Char(',');
    out.Fixed(pvt.Hdop() * 0.1, 0, 1);
    out.Char(',');
    out.Fixed((pvt.Height() - geoid) * 0.01, 0, 1);
    out.Text(",M,");
    out.Fixed(geoid * 0.01, 0, 1);
    out.Text(",M,,*");
    out.Finish();
    return shared;
}

// "$GPRMC,%02d%02d%06.3lf,%c,%010.5lf,%c,%011.5lf,%c,%05.1f,%05.1f,%s,,,%c*"
void Binr2Rmc(NmeaText &out, const Binr2Pvt &pvt, const Binr2TimeInfo &time, const SharedFields *shared)
{
    const Binr2Time utc = Binr2UtcSeconds(pvt, time);
    const uint32_t flags = pvt.StatusFlags();
    const int week = pvt.WeekNumber() - (utc.wrapped ? 1 : 0);
    out.Start();
    out.Text("$GPRMC,");
    if (shared)
        out.Text(shared->time);
    else
        TimeField(out, SplitTimeOfDay(utc.seconds));
    out.Char(RmcStatus(flags));
    out.Char(',');
    if (shared)
        out.Text(shared->position);
    else
        PositionFields(out, pvt.Latitude() * 1e-7, pvt.Latitude() >= 0, pvt.Longitude() * 1e-7,
                       pvt.Longitude() >= 0);
    MotionFields(out, Motion(pvt.VelocityNorth() * 0.01, pvt.VelocityEast() * 0.01));
    out.Text(NmeaDate(TruncatedInt(utc.seconds), week).view());
    out.Text(",,,");
    out.Char(RmcMode(flags));
    out.Char('*');
    out.Finish();
}

} // namespace

void FormatBinr2Gga(NmeaText &out, const Binr2Pvt &pvt, const Binr2TimeInfo &time) { Binr2Gga(out, pvt, time); }

void FormatBinr2Rmc(NmeaText &out, const Binr2Pvt &pvt, const Binr2TimeInfo &time) { Binr2Rmc(out, pvt, time, nullptr); }

void FormatBinr2Position(NmeaText &out, const Binr2Pvt &pvt, const Binr2TimeInfo &time,
                         const Binr2UsedSatellites &used)
{
    const SharedFields shared = Binr2Gga(out, pvt, time);
    Binr2Rmc(out, pvt, time, &shared);
    FormatBinr2Gsa(out, used, pvt);
    FormatBinr2Porzd(out, pvt);
}

// "$GPGSA,A,%d,%s,%0.1f,%0.1f*"
void FormatBinr2Gsa(NmeaText &out, const Binr2UsedSatellites &used, const Binr2Pvt &pvt)
{
    out.Start();
    out.Text("$GPGSA,A,");
    out.Int(GsaFix(pvt.StatusFlags()));
    out.Char(',');
    PrintUsedList(out, used.GpsUsedMask, used.GlonassUsedMask);
    out.Char(',');
    DopFields(out, pvt.Hdop() * 0.1, pvt.Vdop() * 0.1);
    out.Finish();
}

// "$PORZD,%c,%.1f*"
void FormatBinr2Porzd(NmeaText &out, const Binr2Pvt &pvt)
{
    const double a = pvt.RmsErrorA() * 0.1;
    const double b = pvt.RmsErrorB() * 0.1;
    out.Start();
    out.Text("$PORZD,");
    out.Char(RmcStatus(pvt.StatusFlags()));
    out.Char(',');
    out.Fixed(double(float(std::sqrt(a * a + b * b))), 0, 1);
    out.Char('*');
    out.Finish();
}

void FormatBinr2Gsv(NmeaText &out, const Binr2SatelliteList &list)
{
    PrintGsv(out, list, [](const Binr2SatelliteList::Entry &e) {
        return GsvFields{NmeaSatelliteNumber(e.Number, e.System, Binr2SatelliteList::SystemGlonass), e.Elevation / 10, e.Azimuth / 10,
                         e.SignalToNoise / 10};
    });
}
