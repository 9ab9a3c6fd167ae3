/*
 * Keeps a reference's epochs and gives its position and heading at a UTC time. Finish must come
 * after the last epoch is added and before Locate, whose binary search needs rising times without
 * duplicates. Between two epochs the position is interpolated, but only if they lie close enough
 * in time.
 */
#include "reference_track.h"

#include <algorithm>
#include <cmath>

bool ReferenceTrack::AddSolution(const Solution &solution)
{
    ReferenceEpoch epoch;
    // True for a solution passed over: false is kept for a track that could not take the epoch.
    if (!solution.Valid() || !ComparableUtc(solution.time, epoch.utcMs))
        return true;
    epoch.position = {solution.latitude, solution.longitude,
                      solution.heightGiven ? solution.HeightAboveGeoid() : NoHeight};
    return Add(epoch);
}

void ReferenceTrack::Finish()
{
    ReferenceEpoch *begin = epochs_.Data();
    ReferenceEpoch *end = begin + epochs_.Count();
    auto earlier = [](const ReferenceEpoch &a, const ReferenceEpoch &b) { return a.utcMs < b.utcMs; };
    // The sort is stable, so of several epochs with the same time the one added first survives
    // std::unique.
    if (!std::is_sorted(begin, end, earlier))
        std::stable_sort(begin, end, earlier);
    auto sameTime = [](const ReferenceEpoch &a, const ReferenceEpoch &b) { return a.utcMs == b.utcMs; };
    epochs_.Truncate(int32_t(std::unique(begin, end, sameTime) - begin));
}

void ReferenceTrack::SetHeading(const ReferenceEpoch &a, const ReferenceEpoch &b, ReferencePosition &out)
{
    // Heights are set to zero so that a climb does not affect the direction.
    const GeodeticPoint from{a.position.latitude, a.position.longitude, 0};
    const GeodeticPoint to{b.position.latitude, b.position.longitude, 0};
    const LocalOffset travel = LocalOffsetFrom(from, to);
    const double distance = std::sqrt(HorizontalSquared(travel));
    const double seconds = double(b.utcMs - a.utcMs) / 1000;
    // With a MovingSpeed that is not negative, a distance of zero is never moving, so the
    // divisions below have a nonzero divisor.
    out.moving = distance > MovingSpeed * seconds;
    if (out.moving) {
        out.headingEast = travel.east / distance;
        out.headingNorth = travel.north / distance;
    }
}

bool ReferenceTrack::Locate(int64_t utcMs, int64_t maxGapMs, ReferencePosition &out) const
{
    const ReferenceEpoch *e = epochs_.Data();
    const int32_t count = epochs_.Count();
    // For epochs at 1000, 2000 and 3000 and a time of 2400 this is 2, and f below is 0.4. Before
    // the first epoch it is 0 and past the last it is count; close() refuses both, so nothing is
    // extrapolated.
    const int32_t after = int32_t(
        std::lower_bound(e, e + count, utcMs, [](const ReferenceEpoch &x, int64_t t) { return x.utcMs < t; }) - e);
    // Epochs i and i + 1 lie close enough together to stand for the time between them.
    auto close = [&](int32_t i) { return i >= 0 && i + 1 < count && e[i + 1].utcMs - e[i].utcMs <= maxGapMs; };
    out = ReferencePosition{};

    // An exact time is found however wide the gaps around it; the heading then comes from the leg
    // ahead, else from the one behind, else there is none.
    if (after < count && e[after].utcMs == utcMs) {
        out.position = e[after].position;
        if (close(after))
            SetHeading(e[after], e[after + 1], out);
        else if (close(after - 1))
            SetHeading(e[after - 1], e[after], out);
        return true;
    }
    if (!close(after - 1))
        return false;
    const ReferenceEpoch &before = e[after - 1];
    const ReferenceEpoch &next = e[after];
    const double f = double(utcMs - before.utcMs) / double(next.utcMs - before.utcMs);
    const GeodeticPoint &a = before.position;
    const GeodeticPoint &b = next.position;
    out.position.latitude = a.latitude + f * (b.latitude - a.latitude);
    // Wrapping the difference takes the short way over the 180th meridian: from 179.9 to -179.9
    // degrees it is 0.2, not -359.8.
    out.position.longitude = WrapLongitude(a.longitude + f * WrapLongitude(b.longitude - a.longitude));
    // Without a height at either end the position has none (NaN carries through).
    out.position.height = a.height + f * (b.height - a.height);
    SetHeading(before, next, out);
    return true;
}
