// Offsets from a reference point, checked against the exact offsets of the
// earth-centred coordinate difference turned into east, north and up at the
// reference: over tens of metres the two agree to a fraction of a millimetre,
// while a scale taken at the equator or without the height is off by
// millimetres to decimetres.

#include "earth_centred.h"
#include "local_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

double Radians(double degrees) { return degrees * kPi / 180; }

// Gives north, east and up in that order, unlike the struct EastNorthUp, whose name this function
// hides within the namespace.
LocalOffset EastNorthUp(const GeodeticPoint &reference, const GeodeticPoint &position)
{
    const EarthVector r = EarthCentred(reference), p = EarthCentred(position);
    const double dx = p.x - r.x, dy = p.y - r.y, dz = p.z - r.z;
    const double sinB = std::sin(reference.latitude), cosB = std::cos(reference.latitude);
    const double sinL = std::sin(reference.longitude), cosL = std::cos(reference.longitude);
    // Each value is the difference projected on one axis at the reference. At latitude 0 and
    // longitude 0 the sines are 0 and the cosines 1, which leaves north = dz, east = dy and up =
    // dx.
    return {-sinB * cosL * dx - sinB * sinL * dy + cosB * dz, -sinL * dx + cosL * dy,
            cosB * cosL * dx + cosB * sinL * dy + sinB * dz};
}

struct OffsetCase {
    const char *name;
    GeodeticPoint reference, position;
};

void PrintTo(const OffsetCase &c, std::ostream *os) { *os << c.name; }

class LocalOffsetTest : public testing::TestWithParam<OffsetCase> {};

TEST_P(LocalOffsetTest, AgreesWithEastNorthUp)
{
    const OffsetCase &c = GetParam();
    const LocalOffset expected = EastNorthUp(c.reference, c.position);
    const LocalOffset got = LocalOffsetFrom(c.reference, c.position);
    // Tight enough to show a height left out of the scale: 3e-6 radians of latitude at 3000 m is
    // about 19 m, and 9 mm of it comes from the height.
    constexpr double tolerance = 0.0005; // metres
    EXPECT_NEAR(got.north, expected.north, tolerance);
    EXPECT_NEAR(got.east, expected.east, tolerance);
    EXPECT_NEAR(got.up, expected.up, tolerance);
}

TEST_P(LocalOffsetTest, PointAtOffsetGoesBack)
{
    const OffsetCase &c = GetParam();
    const LocalOffset offset = LocalOffsetFrom(c.reference, c.position);
    const GeodeticPoint back = PointAtOffset(c.reference, offset.north, offset.east);
    // 1e-15 radians is about 6 nanometres on the ground, a few rounding steps of a double, so
    // PointAtOffset has to undo LocalOffsetFrom with the same scales.
    EXPECT_NEAR(back.latitude, c.position.latitude, 1e-15);
    EXPECT_NEAR(back.longitude, c.position.longitude, 1e-15);
    EXPECT_EQ(back.height, c.reference.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalOffsetTest,
    testing::Values(
        OffsetCase{"MidLatitude", {Radians(55.77), Radians(37.54), 150}, {Radians(55.77) + 2e-6, Radians(37.54) - 3e-6, 152}},
        OffsetCase{"FarNorthAndHigh",
                   {Radians(78.22), Radians(15.65), 3000},
                   {Radians(78.22) - 3e-6, Radians(15.65) + 1e-5, 2995}},
        OffsetCase{"FarSouth", {Radians(-77.85), Radians(166.67), 20}, {Radians(-77.85) + 1.5e-6, Radians(166.67) - 8e-6, 20}},
        OffsetCase{"EastwardAcross180",
                   {Radians(-17.8), Radians(179.9999), 10},
                   {Radians(-17.8) + 1e-6, Radians(-179.9998), 11}},
        OffsetCase{"WestwardAcross180",
                   {Radians(-17.8), Radians(-179.9999), 10},
                   {Radians(-17.8) - 1e-6, Radians(179.9999), 10}},
        OffsetCase{"Equator", {0, 0, 0}, {1e-6, 1e-6, 0}}),
    [](const testing::TestParamInfo<OffsetCase> &info) { return info.param.name; });

// Values already in range, pi included, must come back exactly. The others move by a full turn,
// and EXPECT_DOUBLE_EQ allows for its rounding.
TEST(LocalOffset, WrapTakesTheShortWayRound)
{
    EXPECT_DOUBLE_EQ(WrapLongitude(kPi + 0.25), -kPi + 0.25);
    EXPECT_DOUBLE_EQ(WrapLongitude(-kPi - 0.25), kPi - 0.25);
    EXPECT_EQ(WrapLongitude(kPi), kPi);
    EXPECT_EQ(WrapLongitude(-0.5), -0.5);
}

} // namespace
