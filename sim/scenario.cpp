/*
 * Turns the sky model and the trajectory into one navigation epoch at a time. Compute lists the
 * satellites in view, marks each as used, rejected or neither, and lets the dilutions decide
 * whether there is a solution. Restart only sets the time until which no satellite may be used;
 * the next Compute acts on it. The generators and the last time carry over between epochs, so the
 * same seed repeats a run only if the calls come in the same order.
 */
#include "scenario.h"

#include "dilution.h"

#include <algorithm>

Scenario::Scenario(const SimulatorOptions &options)
    : sky_(options.seed), trajectory_(options), noise_(options.seed ^ 0x5EED5EEDu),
      signalNoise_(options.seed ^ 0x516A15u), geoidSeparationM_(options.geoidSeparationM),
      systems_(SimSystem::All | (options.nmea411 ? SimSystem::Beidou : 0)), coldTtffS_(options.coldTtffS),
      warmTtffS_(options.warmTtffS), restartDraw_(options.seed ^ 0x7FF5EEDu)
{
}

void Scenario::Restart(bool cold)
{
    std::uniform_real_distribution<double> within(0.9, 1.1);
    const double ttff = (cold ? coldTtffS_ : warmTtffS_) * within(restartDraw_);
    // With 12 s and now_ at 100, a cold start ends between 110.8 and 113.2. A further restart
    // replaces this time, even with an earlier one.
    reacquiredAt_ = now_ + ttff;
    restarts_.push_back({cold, ttff});
}

std::vector<SimRestart> Scenario::TakeRestarts()
{
    std::vector<SimRestart> taken;
    taken.swap(restarts_);
    return taken;
}

void Scenario::Compute(double t, int64_t unixMs, SimEpoch &epoch)
{
    // Before the first restart reacquiredAt_ is -1, so an epoch at t = 0 is not searching.
    const bool searching = t < reacquiredAt_;

    epoch = SimEpoch{};
    epoch.unixMs = unixMs;
    epoch.systems = systems_;
    epoch.geoidSeparationM = geoidSeparationM_;
    epoch.satelliteCount = sky_.InView(t, systems_ & ~SimSystem::Beidou, noise_, epoch.satellites);
    // BeiDou goes right behind the others in the same array; the two calls ask for disjoint
    // systems, so together they fit.
    epoch.beidouCount = sky_.InView(t, systems_ & SimSystem::Beidou, signalNoise_, epoch.satellites + epoch.satelliteCount);

    std::normal_distribution<double> jitter(0.0, 0.8);
    for (int i = 0; i < epoch.satelliteCount + epoch.beidouCount; ++i) {
        SkySatellite &s = epoch.satellites[i];
        if (s.system != SimSystem::Sbas)
            s.secondSnr = std::clamp(s.snr - 2.5 + jitter(signalNoise_), 0.0, 60.0);
        // These stay in the list but are neither used nor rejected.
        if (s.system == SimSystem::Sbas || s.elevation < elevationMask_)
            continue;
        s.used = !searching && s.snr >= UsableSnr;
        s.rejected = !searching && !s.used;
        auto mark = [&s](auto &usedMask, auto &rejectedMask, int &usedCount) {
            // The unary plus yields the mask's plain value type. Galileo number 36 needs bit 35,
            // which a 32-bit one could not reach.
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
        else if (s.system == SimSystem::Beidou)
            epoch.beidouUsedCount += s.used;
    }

    // The count stops before the BeiDou satellites, which therefore never affect the solution.
    const Dilutions d = ComputeDilutions(epoch.satellites, epoch.satelliteCount);
    epoch.valid = d.solvable;
    epoch.differential = d.solvable && t - correctionsAt_ < CorrectionsHoldS;
    epoch.hdop = d.hdop;
    epoch.vdop = d.vdop;
    epoch.pdop = d.pdop;

    // The track goes on without a solution, using fixed dilutions, so the true position is filled
    // in every epoch.
    const Trajectory::Fix fix = trajectory_.At(t, t - lastT_, d.solvable ? d.hdop : 5.0, d.solvable ? d.vdop : 8.0, noise_);
    lastT_ = t;
    epoch.latitudeDeg = fix.latitudeDeg;
    epoch.longitudeDeg = fix.longitudeDeg;
    epoch.heightM = fix.heightM;
    epoch.trueLatitudeDeg = fix.trueLatitudeDeg;
    epoch.trueLongitudeDeg = fix.trueLongitudeDeg;
    epoch.trueHeightM = fix.trueHeightM;
    epoch.velocityNorth = fix.velocityNorth;
    epoch.velocityEast = fix.velocityEast;
    epoch.velocityUp = fix.velocityUp;
    epoch.rmsEast = fix.sigmaEast;
    epoch.rmsNorth = fix.sigmaNorth;
    epoch.rmsUp = fix.sigmaUp;
}
