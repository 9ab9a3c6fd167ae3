#include "position_statistics.h"

#include <cmath>

namespace {

// WGS-84 ellipsoid.
constexpr double kSemiMajorAxis = 6378137.0;                 // a, metres
constexpr double kEccentricitySquared = 0.00669437999;       // e²
constexpr double kMeridianRadiusAtEquator = 6335439.327293721; // a(1 - e²), metres
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

double WrapLongitude(double radians)
{
    if (radians > kPi) {
        radians -= kTwoPi;
    }
    if (radians < -kPi) {
        radians += kTwoPi;
    }
    return radians;
}

// Mean square over n terms after adding one term to the mean of n - 1.
double RunningMean(double oldMean, double newTerm, double n)
{
    return ((n - 1) * oldMean) / n + newTerm / n;
}

} // namespace

void PositionStatistics::Reset()
{
    *this = PositionStatistics{};
}

PositionFigures PositionStatistics::Add(double latitude, double longitude, double height,
                                        double speed)
{
    // Metres per radian at the solution just added, not at the mean.
    const double sinLatitude = std::sin(latitude);
    const double w = std::sqrt(1 - kEccentricitySquared * sinLatitude * sinLatitude);
    const double northScale = kMeridianRadiusAtEquator / (w * w * w) + height;
    const double eastScale = std::cos(latitude) * (kSemiMajorAxis / w + height);

    ++count_;
    const double n = count_;

    const double longitudeStep = WrapLongitude(longitude - meanLongitude_);
    meanLatitude_ += (latitude - meanLatitude_) / n;
    meanLongitude_ += longitudeStep / n;
    meanHeight_ += (height - meanHeight_) / n;
    meanLongitude_ = WrapLongitude(meanLongitude_);

    // Each solution's deviation is taken once, from the mean that includes it.
    const double north = (latitude - meanLatitude_) * northScale;
    const double east = WrapLongitude(longitude - meanLongitude_) * eastScale;
    const double up = height - meanHeight_;
    northVariance_ = RunningMean(northVariance_, north * north, n);
    eastVariance_ = RunningMean(eastVariance_, east * east, n);
    heightVariance_ = RunningMean(heightVariance_, up * up, n);
    speedSquareMean_ = RunningMean(speedSquareMean_, speed * speed, n);

    PositionFigures figures;
    figures.count = count_;
    figures.meanLatitude = meanLatitude_;
    figures.meanLongitude = meanLongitude_;
    figures.meanHeight = meanHeight_;
    figures.rms2D = std::sqrt(northVariance_ + eastVariance_);
    figures.rmsH = std::sqrt(heightVariance_);
    figures.rmsV = std::sqrt(speedSquareMean_);
    return figures;
}
