// Solutions of the two binary protocols.

#include "solution.h"

#include "binr2_decoder.h"
#include "binr_decoder.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr int64_t kMsPerWeek = 604800000;

// BINR2 angles come in units of 1e-7 degree.
double Binr2Radians(int32_t value) { return value * 1e-7 * std::numbers::pi * (1.0 / 180); }

void SetVelocity(Solution &s, double north, double east)
{
    s.velocityNorth = north;
    s.velocityEast = east;
    s.speed = std::sqrt(north * north + east * east);
    if (north != 0 || east != 0) {
        const double degrees = std::atan2(east, north) * (180 / std::numbers::pi);
        s.course = degrees < 0 ? degrees + 360 : degrees;
    }
}

// The solution bits that both protocols carry in the same places. Only
// BINR2 has the 1D bit; corrections in use outrank the dimension in the kind.
void SetStatus(Solution &s, uint32_t flags, bool hasOneDimensionalBit)
{
    const bool valid = flags & NavFlag::Valid;
    if (hasOneDimensionalBit && (flags & NavFlag::OneDimensional))
        s.dimension = FixDimension::One;
    else
        s.dimension = (flags & NavFlag::TwoDimensional) ? FixDimension::Two : FixDimension::Three;
    if (!valid)
        s.fix = FixKind::NoFix;
    else if (flags & NavFlag::Corrections)
        s.fix = FixKind::Corrections;
    else
        s.fix = (flags & NavFlag::TwoDimensional) ? FixKind::TwoD : FixKind::ThreeD;
    s.differential = valid && (flags & NavFlag::Differential);
}

void SetWeekTime(Solution &s, int32_t seconds, int32_t week)
{
    s.time.timeText = TimeOfDayText(seconds);
    s.time.dateText = DateText(seconds, week);
}

// The nearest whole second, in extended precision with the 64-bit constant
// 0.001 (slightly above a thousandth, so 86 399 500 ms rounds up to 86 400 s).
// A time that is no number or lies outside the 32-bit range is held at its
// end (0 for no number).
int32_t BinrWholeSeconds(long double timeOfWeekMs)
{
    const long double rounded = timeOfWeekMs * (long double)0.001 + 0.5L;
    if (rounded >= 2147483647.0L)
        return INT32_MAX;
    if (rounded <= -2147483648.0L)
        return INT32_MIN;
    if (rounded == rounded)
        return int32_t(rounded);
    return 0;
}

} // namespace

Solution SolutionFromBinr(const BinrDecoder &decoder)
{
    const BinrPvtVector &pvt = decoder.PvtVector();
    const BinrDopAndCounts &dop = decoder.DopAndCounts();
    Solution s;
    s.source = SolutionSource::Binr;
    SetStatus(s, pvt.NavStatus(), false);
    s.anomaly = decoder.SolutionStatus().StatusFlags() & StatusFlag::Anomaly;

    // A damaged frame can make the position no number: no solution, as a
    // damaged NMEA position; a height that is none is left out.
    if (!std::isfinite(pvt.Latitude()) || !std::isfinite(pvt.Longitude()))
        return Solution{};
    s.latitude = pvt.Latitude();
    s.longitude = pvt.Longitude();
    s.heightGiven = std::isfinite(pvt.Height());
    s.height = s.heightGiven ? pvt.Height() : 0;
    SetVelocity(s, pvt.VelocityNorth(), pvt.VelocityEast());

    s.hdop = dop.Hdop();
    s.vdop = dop.Vdop();
    s.hdopGiven = s.vdopGiven = true;
    s.rmsError = pvt.RmsError();
    s.rmsErrorGiven = true;
    s.usedGps = dop.GpsUsedCount();
    s.usedGlonass = dop.GlonassUsedCount();

    // BINR counts its time on the UTC scale.
    const long double timeOfWeekMs = pvt.TimeOfWeekMs();
    SetWeekTime(s, BinrWholeSeconds(timeOfWeekMs), pvt.WeekNumber());
    if (timeOfWeekMs >= 0 && timeOfWeekMs < kMsPerWeek)
        SetUtc(s.time, UnixMsOfWeekTime(pvt.WeekNumber(), std::llround(timeOfWeekMs)));
    return s;
}

Solution SolutionFromBinr2(const Binr2Decoder &decoder)
{
    const Binr2Pvt &pvt = decoder.Pvt();
    const uint32_t flags = pvt.StatusFlags();
    Solution s;
    s.source = SolutionSource::Binr2;
    SetStatus(s, flags, true);
    s.anomaly = flags & NavFlag::Anomaly;

    s.latitude = Binr2Radians(pvt.Latitude());
    s.longitude = Binr2Radians(pvt.Longitude());
    s.height = pvt.Height() * 0.01;
    s.heightGiven = true;
    s.geoidSeparation = pvt.GeoidSeparation() * 0.01;
    s.geoidSeparationGiven = true;
    SetVelocity(s, pvt.VelocityNorth() * 0.01, pvt.VelocityEast() * 0.01);

    s.hdop = pvt.Hdop() / 10.0f;
    s.vdop = pvt.Vdop() / 10.0f;
    s.hdopGiven = s.vdopGiven = true;
    // Only the root of the sum of the squares of the two components is used.
    const double a = pvt.RmsErrorA() * 0.1;
    const double b = pvt.RmsErrorB() * 0.1;
    s.rmsError = float(std::sqrt(a * a + b * b));
    s.rmsErrorGiven = true;
    s.usedGps = pvt.GpsUsedCount();
    s.usedGlonass = pvt.GlonassUsedCount();
    s.usedGalileo = pvt.GalileoUsedCount();
    s.usedGalileoGiven = true;

    // The texts show the satellite time scale as it comes; UTC is behind it
    // by the leap seconds once the time message has told them.
    const uint32_t timeOfWeekMs = pvt.TimeOfWeekMs();
    SetWeekTime(s, int32_t(timeOfWeekMs / 1000u), pvt.WeekNumber());
    if (timeOfWeekMs < kMsPerWeek) {
        const Binr2TimeInfo &timeInfo = decoder.TimeInfo();
        const bool leapKnown = timeInfo.TimeFlags() & Binr2TimeInfo::LeapSecondsValid;
        const int64_t leapMs = leapKnown ? timeInfo.LeapSeconds() * 1000 : 0;
        SetUtc(s.time, UnixMsOfWeekTime(pvt.WeekNumber(), int64_t(timeOfWeekMs) - leapMs));
        s.time.satelliteScale = !leapKnown;
    }
    return s;
}
