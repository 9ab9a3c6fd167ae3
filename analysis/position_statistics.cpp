#include "position_statistics.h"

#include "local_offset.h"

#include <cmath>

namespace {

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
    // Metres per radian at the solution just added, not at the mean; without
    // a height, at the mean height (a metre of height changes the scale by
    // a sixth of a millionth).
    const bool heightGiven = !std::isnan(height);
    const MetresPerRadian scale = MetresPerRadianAt(latitude, heightGiven ? height : meanHeight_);

    ++count_;
    const double n = count_;

    const double longitudeStep = WrapLongitude(longitude - meanLongitude_);
    meanLatitude_ += (latitude - meanLatitude_) / n;
    meanLongitude_ += longitudeStep / n;
    meanLongitude_ = WrapLongitude(meanLongitude_);

    // Each solution's deviation is taken once, from the mean that includes it.
    const double north = (latitude - meanLatitude_) * scale.north;
    const double east = WrapLongitude(longitude - meanLongitude_) * scale.east;
    northVariance_ = RunningMean(northVariance_, north * north, n);
    eastVariance_ = RunningMean(eastVariance_, east * east, n);
    speedSquareMean_ = RunningMean(speedSquareMean_, speed * speed, n);

    if (heightGiven) {
        ++heightCount_;
        const double m = heightCount_;
        meanHeight_ += (height - meanHeight_) / m;
        const double up = height - meanHeight_;
        heightVariance_ = RunningMean(heightVariance_, up * up, m);
    }

    PositionFigures figures;
    figures.count = count_;
    figures.heightCount = heightCount_;
    figures.meanLatitude = meanLatitude_;
    figures.meanLongitude = meanLongitude_;
    figures.meanHeight = meanHeight_;
    figures.rms2D = std::sqrt(northVariance_ + eastVariance_);
    figures.rmsH = std::sqrt(heightVariance_);
    figures.rmsV = std::sqrt(speedSquareMean_);
    return figures;
}
