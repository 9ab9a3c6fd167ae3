/*
 * Turns positions into distances from a centre, then into rms and nearest-rank figures. Measure
 * sizes two scratch tables through Reserve, fills them while summing the squares, and hands them
 * to NearestRankPercentile, which reorders them in place. The tables carry nothing from one call
 * to the next.
 */
#include "accuracy_percentiles.h"

#include <algorithm>
#include <cmath>
#include <new>

// The rank in integers: 95 % of 20 is rank 19 exactly, which 0.95 * 20 in
// floating point would round up to 20.
int32_t NearestRank(int32_t count, int percent)
{
    if (count <= 0)
        return 0;
    // Adding 99 before the division rounds up: 50 % of 5 gives (250 + 99) / 100 = 3.
    const int64_t rank = (int64_t(percent) * count + 99) / 100;
    return int32_t(std::clamp<int64_t>(rank, 1, count));
}

double NearestRankPercentile(double *values, int32_t count, int percent)
{
    if (count <= 0)
        return 0;
    const int32_t index = NearestRank(count, percent) - 1;
    // Places only the value a full sort would put at this index, which costs linear time on
    // average.
    std::nth_element(values, values + index, values + count);
    return values[index];
}

bool AccuracyPercentiles::Reserve(int32_t capacity)
{
    if (capacity <= capacity_)
        return true;
    // Both tables are obtained before either member changes, so a failure leaves the old pair
    // matching capacity_.
    std::unique_ptr<double[]> horizontal(new (std::nothrow) double[size_t(capacity)]);
    std::unique_ptr<double[]> vertical(new (std::nothrow) double[size_t(capacity)]);
    if (!horizontal || !vertical)
        return false;
    horizontal_ = std::move(horizontal);
    vertical_ = std::move(vertical);
    capacity_ = capacity;
    return true;
}

bool AccuracyPercentiles::Measure(const GeodeticPoint *points, int32_t count, const GeodeticPoint &centre,
                                  PercentileFigures &figures)
{
    count = std::max(count, 0);
    if (!Reserve(count))
        return false;
    double horizontalSquares = 0;
    double verticalSquares = 0;
    int32_t heights = 0;
    for (int32_t i = 0; i < count; ++i) {
        const LocalOffset offset = LocalOffsetFrom(centre, points[i]);
        const double squared = HorizontalSquared(offset);
        horizontal_[i] = std::sqrt(squared);
        horizontalSquares += squared;
        // Heights are packed at the front of vertical_, so its index falls behind i once one is
        // missing. A NaN let through would spoil the sum and the ordering nth_element relies on.
        if (!std::isnan(points[i].height)) {
            vertical_[heights++] = std::fabs(offset.up);
            verticalSquares += offset.up * offset.up;
        }
    }
    PercentileFigures f;
    f.count = count;
    f.heightCount = heights;
    if (count > 0) {
        f.rmsHorizontal = std::sqrt(horizontalSquares / count);
        f.drms2 = 2 * f.rmsHorizontal;
        // The second call gets the table as the first left it, which is harmless: the value of a
        // rank does not depend on the order.
        f.cep50 = NearestRankPercentile(horizontal_.get(), count, 50);
        f.cep95 = NearestRankPercentile(horizontal_.get(), count, 95);
    }
    if (heights > 0) {
        f.rmsVertical = std::sqrt(verticalSquares / heights);
        f.vertical95 = NearestRankPercentile(vertical_.get(), heights, 95);
    }
    figures = f;
    return true;
}
