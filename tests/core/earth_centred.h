#pragma once
// An independent check of the local offsets: points as earth-centred
// coordinates on WGS-84, from its defining flattening.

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
