#include "scenario.h"

#include "dilution.h"

Scenario::Scenario(const SimulatorOptions &options)
    : sky_(options.seed), trajectory_(options), noise_(options.seed ^ 0x5EED5EEDu),
      geoidSeparationM_(options.geoidSeparationM)
{
}

void Scenario::Restart(bool cold)
{
    restartPending_ = true;
    restartLength_ = cold ? ColdRestartS : WarmRestartS;
}

void Scenario::Compute(double t, int64_t unixMs, SimEpoch &epoch)
{
    if (restartPending_) {
        reacquiredAt_ = t + restartLength_;
        restartPending_ = false;
    }
    const bool searching = t < reacquiredAt_;

    epoch = SimEpoch{};
    epoch.unixMs = unixMs;
    epoch.systems = systems_;
    epoch.geoidSeparationM = geoidSeparationM_;
    epoch.satelliteCount = sky_.InView(t, systems_, noise_, epoch.satellites);

    for (int i = 0; i < epoch.satelliteCount; ++i) {
        SkySatellite &s = epoch.satellites[i];
        if (s.system == SimSystem::Sbas || s.elevation < elevationMask_)
            continue;
        s.used = !searching && s.snr >= UsableSnr;
        s.rejected = !searching && !s.used;
        auto mark = [&s](auto &usedMask, auto &rejectedMask, int &usedCount) {
            const auto bit = decltype(+usedMask)(1) << (s.number - 1);
            if (s.used) {
                usedMask |= bit;
                ++usedCount;
            } else if (s.rejected) {
                rejectedMask |= bit;
            }
        };
        if (s.system == SimSystem::Gps)
            mark(epoch.gpsUsedMask, epoch.gpsRejectedMask, epoch.gpsUsedCount);
        else if (s.system == SimSystem::Glonass)
            mark(epoch.glonassUsedMask, epoch.glonassRejectedMask, epoch.glonassUsedCount);
        else if (s.system == SimSystem::Galileo)
            mark(epoch.galileoUsedMask, epoch.galileoRejectedMask, epoch.galileoUsedCount);
    }

    const Dilutions d = ComputeDilutions(epoch.satellites, epoch.satelliteCount);
    epoch.valid = d.solvable;
    epoch.hdop = d.hdop;
    epoch.vdop = d.vdop;
    epoch.pdop = d.pdop;

    const Trajectory::Fix fix = trajectory_.At(t, t - lastT_, d.solvable ? d.hdop : 5.0, d.solvable ? d.vdop : 8.0, noise_);
    lastT_ = t;
    epoch.latitudeDeg = fix.latitudeDeg;
    epoch.longitudeDeg = fix.longitudeDeg;
    epoch.heightM = fix.heightM;
    epoch.velocityNorth = fix.velocityNorth;
    epoch.velocityEast = fix.velocityEast;
    epoch.velocityUp = fix.velocityUp;
    epoch.rmsEast = fix.sigmaEast;
    epoch.rmsNorth = fix.sigmaNorth;
    epoch.rmsUp = fix.sigmaUp;
}
