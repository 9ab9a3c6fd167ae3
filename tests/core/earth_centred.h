#pragma once
// An independent check of the local offsets: points as earth-centred
// coordinates on WGS-84, from its defining flattening, and the offset of one
// point from another along the east, north and up axes of the first.

#include "local_offset.h"

#include <cmath>

struct EarthVector {
    double x, y, z;
};

inline EarthVector EarthCentred(const GeodeticPoint &p)
{
    constexpr double a = 6378137.0;
    constexpr double f = 1 / 298.257223563;
    constexpr double e2 = f * (2 - f);
    const double n = a / std::sqrt(1 - e2 * std::sin(p.latitude) * std::sin(p.latitude));
    return {(n + p.height) * std::cos(p.latitude) * std::cos(p.longitude),
            (n + p.height) * std::cos(p.latitude) * std::sin(p.longitude),
            (n * (1 - e2) + p.height) * std::sin(p.latitude)};
}

struct EastNorthUp {
    double east, north, up;
};

inline EastNorthUp EnuOffset(const GeodeticPoint &origin, const GeodeticPoint &p)
{
    const EarthVector o = EarthCentred(origin);
    const EarthVector v = EarthCentred(p);
    const double dx = v.x - o.x, dy = v.y - o.y, dz = v.z - o.z;
    const double sinLat = std::sin(origin.latitude), cosLat = std::cos(origin.latitude);
    const double sinLon = std::sin(origin.longitude), cosLon = std::cos(origin.longitude);
    return {-sinLon * dx + cosLon * dy, -sinLat * cosLon * dx - sinLat * sinLon * dy + cosLat * dz,
            cosLat * cosLon * dx + cosLat * sinLon * dy + sinLat * dz};
}
