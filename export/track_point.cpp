/*
 * Turns a solution into the point an export writes, each value beside the flag that says whether
 * it was given, and names its fix.
 */
#include "track_point.h"

namespace {

TrackFix FixOf(const Solution &s)
{
    // The order decides: a differential solution is named so even when it is also PPS or 3D.
    if (s.differential)
        return TrackFix::Differential;
    if (s.fix == FixKind::Pps)
        return TrackFix::Pps;
    // A stated dimension wins over the fix kind: Three with a fix of TwoD gives ThreeD.
    if (s.dimension == FixDimension::Two || (s.dimension == FixDimension::Unknown && s.fix == FixKind::TwoD))
        return TrackFix::TwoD;
    if (s.dimension == FixDimension::Three || (s.dimension == FixDimension::Unknown && s.fix == FixKind::ThreeD))
        return TrackFix::ThreeD;
    return TrackFix::Unknown;
}

} // namespace

const char *TrackFixName(TrackFix fix)
{
    // In the order of TrackFix, whose value is the index: Differential is 3, "dgps".
    constexpr const char *names[] = {"", "2d", "3d", "dgps", "pps"};
    return names[size_t(fix)];
}

TrackPoint TrackPointOf(const Solution &s)
{
    TrackPoint p;
    p.latitude = s.latitude;
    p.longitude = s.longitude;
    p.height = s.HeightAboveGeoid();
    p.heightGiven = s.heightGiven;
    p.geoidSeparation = s.geoidSeparation;
    p.geoidSeparationGiven = s.geoidSeparationGiven;
    p.timeGiven = s.time.utcTimeKnown && s.time.utcDateKnown;
    p.utcMs = UtcMilliseconds(s.time);
    p.fix = FixOf(s);
    p.hdop = s.hdop;
    p.vdop = s.vdop;
    p.hdopGiven = s.hdopGiven;
    p.vdopGiven = s.vdopGiven;
    p.satellites = s.usedGps + s.usedGlonass + s.usedGalileo + s.usedBeidou;
    return p;
}
