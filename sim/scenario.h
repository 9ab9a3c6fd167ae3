#pragma once
// The receiver's navigation: which satellites it tracks and uses, under the
// settings the program can change (systems, elevation mask, restarts), and
// the solution they give along the trajectory.

#include "sim_epoch.h"
#include "simulator_options.h"
#include "sky_model.h"
#include "trajectory.h"

#include <random>

class Scenario {
public:
    static constexpr double UsableSnr = 33.0;    // dB-Hz; weaker satellites are tracked but rejected
    static constexpr double ColdRestartS = 12.0; // time without a solution after a restart
    static constexpr double WarmRestartS = 4.0;

    explicit Scenario(const SimulatorOptions &options);

    void SetSystems(uint8_t systems) { systems_ = systems; }
    uint8_t Systems() const { return systems_; }
    void SetElevationMask(int degrees) { elevationMask_ = degrees; }
    int ElevationMask() const { return elevationMask_; }
    // The solution is lost until the satellites are found again.
    void Restart(bool cold);

    // The epoch t seconds after the first, stamped with unixMs.
    void Compute(double t, int64_t unixMs, SimEpoch &epoch);

private:
    SkyModel sky_;
    Trajectory trajectory_;
    std::mt19937 noise_;
    // The second signals and the BeiDou satellites draw on their own, so
    // that the solution's noise is the same with them and without.
    std::mt19937 signalNoise_;
    double geoidSeparationM_;
    uint8_t systems_;
    int elevationMask_ = 5;
    double lastT_ = 0;
    double reacquiredAt_ = -1; // t from which satellites may be used again
    bool restartPending_ = false;
    double restartLength_ = 0;
};
