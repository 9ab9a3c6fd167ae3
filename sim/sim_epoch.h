#pragma once
// One navigation epoch of the simulated receiver: its time, its solution and
// the satellites it sees. Every protocol's messages are made from this.

#include "simulator_options.h"
#include "sky_model.h"

#include <cstdint>

struct SimEpoch {
    int64_t unixMs = 0; // UTC
    bool valid = false; // a three-dimensional solution
    bool differential = false; // valid, with corrections received lately

    double latitudeDeg = 0;
    double longitudeDeg = 0;
    double heightM = 0; // above the geoid
    double geoidSeparationM = 0;
    // The true position, before the solution's error; height above the geoid.
    double trueLatitudeDeg = 0, trueLongitudeDeg = 0, trueHeightM = 0;
    double velocityNorth = 0, velocityEast = 0, velocityUp = 0; // m/s

    double hdop = 99.9, vdop = 99.9, pdop = 99.9;
    double rmsEast = 0, rmsNorth = 0, rmsUp = 0; // error estimates, metres

    uint8_t systems = 0; // SimSystem bits of the enabled systems

    // The satellites of GPS, GLONASS, SBAS and Galileo, which every protocol
    // lists and the solution is made of (so that the demos of the three
    // protocols trace one track); beidouCount BeiDou satellites follow them,
    // for NMEA 4.11 only.
    int satelliteCount = 0;
    int beidouCount = 0;
    SkySatellite satellites[SkyModel::Capacity];

    int gpsUsedCount = 0, glonassUsedCount = 0, galileoUsedCount = 0, beidouUsedCount = 0;
    uint32_t gpsUsedMask = 0, gpsRejectedMask = 0;
    uint32_t glonassUsedMask = 0, glonassRejectedMask = 0;
    uint64_t galileoUsedMask = 0, galileoRejectedMask = 0;

    int UsedCount() const { return gpsUsedCount + glonassUsedCount + galileoUsedCount + beidouUsedCount; }
};
