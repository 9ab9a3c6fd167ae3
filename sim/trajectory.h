#pragma once
// Where the receiver is: a slow circle round the reference point, plus the
// error of a real solution, which wanders (a first-order random process per
// axis, scaled by the dilutions) rather than jumping from epoch to epoch.

#include "simulator_options.h"

#include <random>

class Trajectory {
public:
    explicit Trajectory(const SimulatorOptions &options);

    struct Fix {
        double latitudeDeg = 0, longitudeDeg = 0, heightM = 0;
        double velocityNorth = 0, velocityEast = 0, velocityUp = 0;
        double sigmaEast = 0, sigmaNorth = 0, sigmaUp = 0; // the error's standard deviation
        // Where the receiver truly is, on its circle, before the error.
        double trueLatitudeDeg = 0, trueLongitudeDeg = 0, trueHeightM = 0;
    };

    // The solution at t seconds, dt after the previous one.
    Fix At(double t, double dt, double hdop, double vdop, std::mt19937 &noise);

private:
    double latitudeDeg_, longitudeDeg_, heightM_;
    double radiusM_, periodS_;
    double errorEast_ = 0, errorNorth_ = 0, errorUp_ = 0;
    bool started_ = false;
};
