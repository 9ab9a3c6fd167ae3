#pragma once
// Dilutions of precision from the geometry of the satellites in the solution.

#include "sky_model.h"

struct Dilutions {
    bool solvable = false; // at least four used satellites in a usable geometry
    double hdop = 99.9, vdop = 99.9, pdop = 99.9;
};

// Of the satellites marked used among count.
Dilutions ComputeDilutions(const SkySatellite *satellites, int count);
