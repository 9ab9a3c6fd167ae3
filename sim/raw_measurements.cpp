/*
 * Turns the satellites of one epoch into a binary block of raw measurements: a header, then one
 * fixed-size entry for each satellite. Ranges and Doppler values are not simulated as motion but
 * computed from elevation, azimuth and a circular orbit radius for each system.
 */
#include "raw_measurements.h"

#include "le_bytes.h"
#include "simulator_options.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double EarthRadiusM = 6371000.0;

double OrbitRadiusM(uint8_t system)
{
    switch (system) {
    case SimSystem::Glonass:
        return 25510000.0;
    case SimSystem::Galileo:
        return 29600000.0;
    case SimSystem::Sbas:
        return 42164000.0;
    default:
        return 26560000.0;
    }
}

// Distance to a satellite on a circular orbit seen at elevation e.
double SlantRangeM(uint8_t system, double elevationDeg)
{
    const double e = elevationDeg * std::numbers::pi / 180.0;
    const double r = OrbitRadiusM(system);
    const double c = EarthRadiusM * std::cos(e);
    // At 90 degrees c is 0 and the range is r minus the Earth's radius: 26560000 - 6371000 =
    // 20189000 m for the default orbit.
    return std::sqrt(r * r - c * c) - EarthRadiusM * std::sin(e);
}
} // namespace

size_t EncodeRawMeasurements(const SimEpoch &epoch, GnssTime::WeekTime time, uint8_t *out)
{
    StoreLe<double>(out, double(time.msOfWeek));
    StoreLe<uint16_t>(out + 8, uint16_t(time.week));
    uint8_t *p = out + RawMeasurements::HeaderSize;
    uint8_t count = 0;
    for (int i = 0; i < epoch.satelliteCount && i < SkyModel::Capacity; ++i) {
        const SkySatellite &s = epoch.satellites[i];
        p[0] = s.system;
        p[1] = s.number;
        p[2] = uint8_t(std::lround(s.snr));
        StoreLe<double>(p + 3, SlantRangeM(s.system, s.elevation));
        // On the horizon the value is 3000 due east and -3000 due west; it falls to 0 overhead and
        // due north or south.
        StoreLe<float>(p + 11, float(3000.0 * std::cos(s.elevation * std::numbers::pi / 180.0) *
                                     std::sin(s.azimuth * std::numbers::pi / 180.0)));
        p += RawMeasurements::EntrySize;
        ++count;
    }
    // The count follows the 8-byte time and 2-byte week, and is known only after the loop.
    out[10] = count;
    return size_t(p - out);
}
