// Solutions of NMEA: the position of GNS, GGA or RMC, the motion and date of
// RMC, the dilutions and fix mode of GSA and the error estimate of $PORZD.

#include "solution.h"

#include "nmea_fields.h"
#include "nmea_reader.h"
#include "used_satellite_list.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kMsPerDay = 86400000;

constexpr int kGsaFixMode = 2;

// The fix quality of the source as GGA numbers it. GNS gives a mode letter
// per system, of which the first two (GPS, GLONASS) are read; RMC only
// tells void from valid.
int32_t Quality(SolutionSource source, const NmeaSentenceTable &fix)
{
    switch (source) {
    case SolutionSource::NmeaGns: {
        const std::string_view mode = Field(fix, 6);
        auto either = [&](char c) { return (mode.size() > 0 && mode[0] == c) || (mode.size() > 1 && mode[1] == c); };
        return either('D') ? 2 : either('A') ? 1 : 0;
    }
    case SolutionSource::NmeaGga:
        return LeadingInteger(Field(fix, 6));
    default: {
        const std::string_view status = Field(fix, 2);
        return (!status.empty() && status[0] == 'V') ? 0 : 1;
    }
    }
}

FixDimension DimensionOfFixMode(int32_t mode)
{
    return mode == 2 ? FixDimension::Two : mode == 3 ? FixDimension::Three : FixDimension::Unknown;
}

FixKind KindOfQuality(int32_t quality, FixDimension dimension)
{
    switch (quality) {
    case 0:
        return FixKind::NoFix;
    case 1:
    case 2:
        return dimension == FixDimension::Two ? FixKind::TwoD : FixKind::ThreeD;
    case 3:
        return FixKind::Pps;
    case 4:
        return FixKind::RtkFixed;
    case 5:
        return FixKind::RtkFloat;
    case 6:
        return FixKind::Estimated;
    case 7:
        return FixKind::Manual;
    case 8:
        return FixKind::Simulated;
    default:
        return FixKind::Unknown;
    }
}

// Characters 1-2, 3-4 and 5-6 of a field with a separator between the pairs;
// what the field lacks stays empty ("12:34:" of "1234").
FixedText<10> Pairs(std::string_view field, char separator)
{
    FixedText<10> text;
    size_t n = 0;
    for (size_t pair = 0; pair < 3; ++pair) {
        if (pair > 0)
            text.chars[n++] = separator;
        for (char c : Part(field, 2 * pair + 1, 2))
            text.chars[n++] = c;
    }
    return text;
}

// Two decimal digits at `at`, or -1.
int TwoDigits(std::string_view text, size_t at)
{
    if (at + 2 > text.size())
        return -1;
    const char high = text[at], low = text[at + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9')
        return -1;
    return (high - '0') * 10 + (low - '0');
}

// hhmmss with an optional fraction of a second, truncated to milliseconds;
// -1 when the field holds no such time (a second of 60 is a leap second).
int32_t MsOfDay(std::string_view field)
{
    const int hours = TwoDigits(field, 0), minutes = TwoDigits(field, 2), seconds = TwoDigits(field, 4);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 60)
        return -1;
    int32_t ms = ((hours * 60 + minutes) * 60 + seconds) * 1000;
    if (field.size() > 6 && field[6] == '.') {
        int32_t scale = 100;
        for (size_t i = 7; i < field.size() && field[i] >= '0' && field[i] <= '9' && scale > 0; ++i, scale /= 10)
            ms += (field[i] - '0') * scale;
    }
    return ms;
}

// ddmmyy, the years 80 to 99 in the 1900s; false when the field holds no such date.
bool ReadDate(std::string_view field, CivilDate &date)
{
    const int day = TwoDigits(field, 0), month = TwoDigits(field, 2), year = TwoDigits(field, 4);
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0)
        return false;
    date = {year < 80 ? 2000 + year : 1900 + year, month, day};
    return true;
}

// UTC of the source's time of day on the date of RMC. RMC and the source
// need not be of one epoch: around midnight the date of the last RMC may be
// the one before or after the source's, which their times of day tell.
void SetNmeaUtc(SolutionTime &time, std::string_view timeField, const NmeaSentenceTable &rmc)
{
    const int32_t ms = MsOfDay(timeField);
    if (ms < 0)
        return;
    time.utcTimeKnown = true;
    time.utcMsOfDay = ms;
    CivilDate date;
    if (!ReadDate(Field(rmc, 9), date))
        return;
    int32_t day = DaysSince1970(date);
    const int32_t rmcMs = MsOfDay(Field(rmc, 1));
    if (rmcMs >= 0) {
        if (ms - rmcMs > kMsPerDay / 2)
            --day;
        else if (rmcMs - ms > kMsPerDay / 2)
            ++day;
    }
    time.utcDay = day;
    time.utcDateKnown = true;
}

} // namespace

SolutionSource NmeaSolutionSource(const NmeaReader &reader)
{
    if (reader.GnsCount() != 0)
        return SolutionSource::NmeaGns;
    return reader.GgaCount() != 0 ? SolutionSource::NmeaGga : SolutionSource::NmeaRmc;
}

Solution SolutionFromNmea(const NmeaReader &reader, const UsedSatelliteList &used)
{
    const NmeaSentenceTable &rmc = reader.RmcTable();
    const NmeaSentenceTable &gsa = reader.GsaTable();
    Solution s;
    s.source = NmeaSolutionSource(reader);
    const bool rmcAlone = s.source == SolutionSource::NmeaRmc;
    const NmeaSentenceTable &fix = s.source == SolutionSource::NmeaGns   ? reader.GnsTable()
                                   : s.source == SolutionSource::NmeaGga ? reader.GgaTable()
                                                                         : rmc;

    const int32_t quality = Quality(s.source, fix);
    s.dimension = DimensionOfFixMode(LeadingInteger(Field(gsa, kGsaFixMode)));
    s.fix = KindOfQuality(quality, s.dimension);
    s.differential = quality == 2 || quality == 4 || quality == 5;

    // RMC's position fields lie one further than those of GNS and GGA. The
    // minutes are read whole: high-precision receivers send seven decimals.
    const int shift = rmcAlone ? 1 : 0;
    constexpr size_t wholeMinutes = std::string_view::npos;
    s.latitude = NmeaAngle(Field(fix, 2 + shift), 2, Field(fix, 3 + shift), 'S', wholeMinutes);
    s.longitude = NmeaAngle(Field(fix, 4 + shift), 3, Field(fix, 5 + shift), 'W', wholeMinutes);
    if (!rmcAlone) {
        s.height = LeadingDecimal(Field(fix, 9));
        s.heightGiven = true;
        s.hdop = float(LeadingDecimal(Field(fix, 8)));
        s.hdopGiven = true;
    }

    // Speed over ground in knots and course over ground in degrees, from RMC
    // whatever the source.
    s.speed = LeadingDecimal(Field(rmc, 7)) * 1.852 * (1 / 3.6);
    s.course = LeadingDecimal(Field(rmc, 8));
    const double courseRadians = s.course * (std::numbers::pi / 180);
    s.velocityNorth = s.speed * std::cos(courseRadians);
    s.velocityEast = s.speed * std::sin(courseRadians);

    if (const GsaLayout layout = GsaLayoutOf(gsa); layout.vdop != 0) {
        s.pdop = float(LeadingDecimal(Field(gsa, layout.pdop)));
        s.vdop = float(LeadingDecimal(Field(gsa, layout.vdop)));
        s.pdopGiven = s.vdopGiven = true;
        if (rmcAlone) {
            s.hdop = float(LeadingDecimal(Field(gsa, layout.hdop)));
            s.hdopGiven = true;
        }
    }

    const NmeaSentenceTable &porzd = reader.PorzdTable();
    s.rmsError = LeadingDecimal(Field(porzd, 2));
    s.rmsErrorGiven = porzd.count > 0;

    s.usedGps = used.CountOf(SystemGps);
    s.usedGlonass = used.CountOf(SystemGlonass);
    s.usedGalileo = used.CountOf(SystemGll);
    s.usedGalileoGiven = true;
    s.usedBeidou = used.CountOf(SystemBeidou);
    s.usedBeidouGiven = true;

    s.time.timeText = Pairs(Field(fix, 1), ':');
    s.time.dateText = Pairs(Field(rmc, 9), '.');
    SetNmeaUtc(s.time, Field(fix, 1), rmc);
    return s;
}
