#pragma once
// The receiver's navigation: which satellites it tracks and uses, under the
// settings the program can change (systems, elevation mask, restarts), and
// the solution they give along the trajectory.

#include "sim_epoch.h"
#include "simulator_options.h"
#include "sky_model.h"
#include "trajectory.h"

#include <limits>
#include <random>
#include <vector>

struct SimRestart {
    bool cold;
    double ttffS; // drawn: from the command to the first valid solution's epoch
};

class Scenario {
public:
    static constexpr double UsableSnr = 33.0; // dB-Hz; weaker satellites are tracked but rejected

    explicit Scenario(const SimulatorOptions &options);

    void SetSystems(uint8_t systems) { systems_ = systems; }
    uint8_t Systems() const { return systems_; }
    void SetElevationMask(int degrees) { elevationMask_ = degrees; }
    int ElevationMask() const { return elevationMask_; }
    // The receiver's clock now, in the seconds of Compute's t: a restart
    // counts from the moment its command arrived.
    void SetNow(double t) { now_ = t; }
    // The solution is lost until the satellites are found again, the
    // options' time for the kind of start later, give or take 10 %.
    void Restart(bool cold);
    // A valid correction frame arrived now: the solutions of the next
    // CorrectionsHoldS seconds are differential.
    void CorrectionsReceived() { correctionsAt_ = now_; }
    static constexpr double CorrectionsHoldS = 10.0;
    // The restarts since the last call, with the times drawn for them.
    std::vector<SimRestart> TakeRestarts();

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
    double now_ = 0;
    double correctionsAt_ = -std::numeric_limits<double>::infinity(); // none yet
    double coldTtffS_;
    double warmTtffS_;
    std::mt19937 restartDraw_; // of its own, so that the noise is the same with restarts and without
    std::vector<SimRestart> restarts_;
};
