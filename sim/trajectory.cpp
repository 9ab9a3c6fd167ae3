/*
 * Computes a noisy solution and the true position for one epoch. The wandering error of each axis
 * is carried from call to call, so epochs must be asked for in order. At moves the error on, adds
 * it to the point on the circle in metres, then turns metres into degrees about the reference
 * point.
 */
#include "trajectory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double Degree = std::numbers::pi / 180.0;
constexpr double WgsA = 6378137.0;
constexpr double WgsE2 = 6.69437999014e-3;
constexpr double RangeErrorM = 1.2;     // one-sigma ranging error that the dilutions scale
constexpr double CorrelationS = 20.0;   // how long the error takes to wander off
constexpr double JitterM = 0.15;        // white noise on top
constexpr double VelocityNoise = 0.03;  // m/s
} // namespace

Trajectory::Trajectory(const SimulatorOptions &options)
    : latitudeDeg_(options.latitudeDeg), longitudeDeg_(options.longitudeDeg), heightM_(options.heightM),
      radiusM_(std::max(0.0, options.radiusM)), periodS_(options.periodS > 1 ? options.periodS : 1)
{
}

Trajectory::Fix Trajectory::At(double t, double dt, double hdop, double vdop, std::mt19937 &noise)
{
    std::normal_distribution<double> unit(0.0, 1.0);
    Fix fix;
    // Two axes share the horizontal error: with hdop 1 each gets 1.2 / 1.414 = 0.85 m, which
    // together make 1.2 m again.
    fix.sigmaEast = fix.sigmaNorth = RangeErrorM * hdop / std::numbers::sqrt2;
    fix.sigmaUp = RangeErrorM * vdop;

    // On the first call a is 0 and b is 1, so the error starts at its full spread. Later, dt = 1
    // gives a = 0.951 and b = 0.309; as a² + b² = 1, the spread stays at sigma while the dilution
    // holds.
    const double a = started_ ? std::exp(-std::max(dt, 0.0) / CorrelationS) : 0.0;
    const double b = std::sqrt(1 - a * a);
    errorEast_ = a * errorEast_ + b * fix.sigmaEast * unit(noise);
    errorNorth_ = a * errorNorth_ + b * fix.sigmaNorth * unit(noise);
    errorUp_ = a * errorUp_ + b * fix.sigmaUp * unit(noise);
    started_ = true;

    const double w = 2 * std::numbers::pi / periodS_;
    const double trueEast = radiusM_ * std::sin(w * t);
    const double trueNorth = radiusM_ * std::cos(w * t);
    const double east = trueEast + errorEast_ + JitterM * unit(noise);
    const double north = trueNorth + errorNorth_ + JitterM * unit(noise);
    const double up = errorUp_ + JitterM * unit(noise);

    const double sinLat = std::sin(latitudeDeg_ * Degree);
    const double w2 = 1 - WgsE2 * sinLat * sinLat;
    const double normalRadius = WgsA / std::sqrt(w2);
    const double meridianRadius = WgsA * (1 - WgsE2) / (w2 * std::sqrt(w2));
    // Across the antimeridian the longitude is that of the other side, as a
    // receiver gives it: -180 to 180.
    auto place = [&](double e, double n, double &latitude, double &longitude) {
        latitude = latitudeDeg_ + n / meridianRadius / Degree;
        // 179.9999 plus 0.0002 comes out as -179.9999.
        longitude =
            std::remainder(longitudeDeg_ + e / (normalRadius * std::cos(latitudeDeg_ * Degree)) / Degree, 360.0);
    };
    place(east, north, fix.latitudeDeg, fix.longitudeDeg);
    fix.heightM = heightM_ + up;
    place(trueEast, trueNorth, fix.trueLatitudeDeg, fix.trueLongitudeDeg);
    fix.trueHeightM = heightM_;

    // The derivatives of trueEast and trueNorth above; the two pairs must change together.
    fix.velocityEast = radiusM_ * w * std::cos(w * t) + VelocityNoise * unit(noise);
    fix.velocityNorth = -radiusM_ * w * std::sin(w * t) + VelocityNoise * unit(noise);
    fix.velocityUp = VelocityNoise * unit(noise);
    return fix;
}
