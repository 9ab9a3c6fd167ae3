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
    case SolutionSource::NmeaGga: {
        int32_t quality = 0; // also where the field is damaged: no fix claimed
        ReadCount(Field(fix, 6), quality);
        return quality;
    }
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

// ddmmyy, the years 80 to 99 in the 1900s; false when the field holds no such date.
bool ReadDate(std::string_view field, CivilDate &date)
{
    int32_t digits = 0;
    if (field.size() != 6 || ReadCount(field, digits) != FieldValue::Given)
        return false;
    const int32_t day = digits / 10000, month = digits / 100 % 100, year = digits % 100;
    if (day < 1 || day > 31 || month < 1 || month > 12)
        return false;
    date = {year < 80 ? 2000 + year : 1900 + year, month, day};
    return true;
}

// UTC of the source's time of day on the date of RMC. RMC and the source
// need not be of one epoch: around midnight the date of the last RMC may be
// the one before or after the source's, which their times of day tell.
void SetNmeaUtc(SolutionTime &time, int32_t ms, const NmeaSentenceTable &rmc)
{
    time.utcTimeKnown = true;
    time.utcMsOfDay = ms;
    CivilDate date;
    if (!ReadDate(Field(rmc, 9), date))
        return;
    int32_t day = DaysSince1970(date);
    if (int32_t rmcMs = 0; ReadTimeOfDay(Field(rmc, 1), rmcMs) == FieldValue::Given) {
        if (ms - rmcMs > kMsPerDay / 2)
            --day;
        else if (rmcMs - ms > kMsPerDay / 2)
            ++day;
    }
    time.utcDay = day;
    time.utcDateKnown = true;
}

// A value of a field the sentence has: 0 when the field is empty, as the
// windows have always shown it; false, and 0, when the field is damaged.
bool ReadValue(std::string_view field, double &value)
{
    value = 0;
    return ReadDecimal(field, value) != FieldValue::Malformed;
}

// A dilution in 32 bits, as the windows compare it.
bool ReadValue(std::string_view field, float &dop)
{
    double value = 0;
    const bool read = ReadValue(field, value);
    dop = float(value);
    return read;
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

    // A damaged time or position: the sentence gives no solution. RMC's
    // position fields lie one further than those of GNS and GGA.
    const int shift = rmcAlone ? 1 : 0;
    int32_t ms = 0;
    const FieldValue time = ReadTimeOfDay(Field(fix, 1), ms);
    const FieldValue latitude = ReadNmeaAngle(Field(fix, 2 + shift), 2, 90, Field(fix, 3 + shift), 'N', 'S', s.latitude);
    const FieldValue longitude =
        ReadNmeaAngle(Field(fix, 4 + shift), 3, 180, Field(fix, 5 + shift), 'E', 'W', s.longitude);
    if (time == FieldValue::Malformed || latitude == FieldValue::Malformed || longitude == FieldValue::Malformed)
        return Solution{};

    const int32_t quality = Quality(s.source, fix);
    int32_t fixMode = 0;
    ReadCount(Field(gsa, kGsaFixMode), fixMode);
    s.dimension = DimensionOfFixMode(fixMode);
    s.fix = KindOfQuality(quality, s.dimension);
    s.differential = quality == 2 || quality == 4 || quality == 5;

    if (!rmcAlone) {
        s.heightGiven = ReadValue(Field(fix, 9), s.height);
        const std::string_view separation = Field(fix, s.source == SolutionSource::NmeaGns ? 10 : 11);
        s.geoidSeparationGiven = !separation.empty() && ReadValue(separation, s.geoidSeparation);
        s.hdopGiven = ReadValue(Field(fix, 8), s.hdop);
    }

    // Speed over ground in knots and course over ground in degrees, from RMC
    // whatever the source.
    double knots = 0;
    ReadValue(Field(rmc, 7), knots);
    s.speed = knots * 1.852 * (1 / 3.6);
    ReadValue(Field(rmc, 8), s.course);
    const double courseRadians = s.course * (std::numbers::pi / 180);
    s.velocityNorth = s.speed * std::cos(courseRadians);
    s.velocityEast = s.speed * std::sin(courseRadians);

    if (const GsaLayout layout = GsaLayoutOf(gsa); layout.vdop != 0) {
        s.pdopGiven = ReadValue(Field(gsa, layout.pdop), s.pdop);
        s.vdopGiven = ReadValue(Field(gsa, layout.vdop), s.vdop);
        if (rmcAlone)
            s.hdopGiven = ReadValue(Field(gsa, layout.hdop), s.hdop);
    }

    const NmeaSentenceTable &porzd = reader.PorzdTable();
    s.rmsErrorGiven = ReadValue(Field(porzd, 2), s.rmsError) && porzd.count > 0;

    s.usedGps = used.CountOf(SystemGps);
    s.usedGlonass = used.CountOf(SystemGlonass);
    s.usedGalileo = used.CountOf(SystemGll);
    s.usedGalileoGiven = true;
    s.usedBeidou = used.CountOf(SystemBeidou);
    s.usedBeidouGiven = true;

    s.time.timeText = Pairs(Field(fix, 1), ':');
    CivilDate date;
    if (Field(rmc, 9).empty() || ReadDate(Field(rmc, 9), date))
        s.time.dateText = Pairs(Field(rmc, 9), '.');
    if (time == FieldValue::Given)
        SetNmeaUtc(s.time, ms, rmc);
    return s;
}
