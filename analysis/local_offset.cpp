/*
 * Converts between radians and metres with the ellipsoid's two radii of curvature at the reference
 * point, towards metres in LocalOffsetFrom and back in PointAtOffset, so that both directions work
 * with the same two scale factors.
 */
#include "local_offset.h"

#include <cmath>

namespace {
// WGS-84, with e² to the eleven digits the program has always used.
constexpr double kSemiMajorAxis = 6378137.0;                   // a, metres
constexpr double kEccentricitySquared = 0.00669437999;         // e²
constexpr double kMeridianRadiusAtEquator = 6335439.327293721; // a(1 - e²), metres
} // namespace

MetresPerRadian MetresPerRadianAt(double latitude, double height)
{
    const double sinLatitude = std::sin(latitude);
    // w is 1 at the equator and smallest at the poles, where both radii below come to a / w.
    const double w = std::sqrt(1 - kEccentricitySquared * sinLatitude * sinLatitude);
    return {kMeridianRadiusAtEquator / (w * w * w) + height, std::cos(latitude) * (kSemiMajorAxis / w + height)};
}

LocalOffset LocalOffsetFrom(const GeodeticPoint &reference, const GeodeticPoint &position)
{
    return LocalOffsetFrom(reference, MetresPerRadianAt(reference.latitude, reference.height), position);
}

GeodeticPoint PointAtOffset(const GeodeticPoint &reference, double north, double east)
{
    const MetresPerRadian scale = MetresPerRadianAt(reference.latitude, reference.height);
    return {reference.latitude + north / scale.north, WrapLongitude(reference.longitude + east / scale.east),
            reference.height};
}
