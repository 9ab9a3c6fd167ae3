#pragma once
// North, east and up offsets in metres of a position from a reference point
// on the WGS-84 ellipsoid, for the short distances over which a receiver's
// solutions scatter: the latitude and longitude differences scaled by the
// radii of curvature at the reference, the longitude difference taken the
// short way round across 180 degrees.

#include <limits>
#include <numbers>

// The height of a kept position whose solution gave none (RMC alone): no
// number, so that the height figures leave it out.
inline constexpr double NoHeight = std::numeric_limits<double>::quiet_NaN();

struct GeodeticPoint {
    double latitude = 0;  // radians, north positive
    double longitude = 0; // radians, east positive
    double height = 0;    // metres; NoHeight where a kept position has none
};

struct LocalOffset {
    double north = 0; // metres
    double east = 0;
    double up = 0;
};

// Metres per radian at a latitude and height: of latitude, the meridian
// radius of curvature plus the height; of longitude, the radius of the
// parallel at that height.
struct MetresPerRadian {
    double north = 0;
    double east = 0;
};
MetresPerRadian MetresPerRadianAt(double latitude, double height);

// A longitude or a longitude difference brought into -pi to pi by one turn
// at most: enough for the difference of two longitudes that lie in range.
inline double WrapLongitude(double radians)
{
    constexpr double pi = std::numbers::pi;
    if (radians > pi)
        radians -= 2 * pi;
    if (radians < -pi)
        radians += 2 * pi;
    return radians;
}

LocalOffset LocalOffsetFrom(const GeodeticPoint &reference, const GeodeticPoint &position);

// The same with `scale`, MetresPerRadianAt(reference.latitude,
// reference.height), worked out once for many positions.
inline LocalOffset LocalOffsetFrom(const GeodeticPoint &reference, const MetresPerRadian &scale,
                                   const GeodeticPoint &position)
{
    return {(position.latitude - reference.latitude) * scale.north,
            WrapLongitude(position.longitude - reference.longitude) * scale.east, position.height - reference.height};
}

// The square of the horizontal distance.
inline double HorizontalSquared(const LocalOffset &offset)
{
    return offset.north * offset.north + offset.east * offset.east;
}

// The point at `north` and `east` metres from the reference, at the
// reference's height: the inverse of LocalOffsetFrom.
GeodeticPoint PointAtOffset(const GeodeticPoint &reference, double north, double east);
