#pragma once
// The satellites over the receiver: each rises and sets slowly on a track of
// its own, and its signal level follows its elevation with a slow swell and
// some noise.

#include <cstdint>
#include <random>

struct SkySatellite {
    uint8_t system = 0;    // SimSystem code
    uint8_t number = 0;    // within its system; SBAS satellites by their PRN (120 to 158)
    double elevation = 0;  // degrees above the horizon
    double azimuth = 0;    // degrees from north, 0 to 360
    double snr = 0;        // dB-Hz
    double secondSnr = 0;  // dB-Hz of its second signal (none for SBAS)
    bool used = false;     // in the solution
    bool rejected = false; // tracked above the mask but left out of the solution
};

class SkyModel {
public:
    static constexpr int Capacity = 40;

    explicit SkyModel(uint32_t seed);

    // The satellites of the enabled systems above the horizon t seconds after
    // the start; returns their count. Calls for systems that no other call
    // asks for write at most Capacity satellites together.
    int InView(double t, uint8_t systems, std::mt19937 &noise, SkySatellite *out) const;

private:
    struct Track {
        uint8_t system = 0;
        uint8_t number = 0;
        double elevationMid = 0, elevationSwing = 0, elevationRate = 0, elevationPhase = 0; // degrees, rad/s, rad
        double azimuthStart = 0, azimuthRate = 0;                                           // degrees, degrees/s
        double signalOffset = 0, swellRate = 0, swellPhase = 0;                             // dB, rad/s, rad
    };

    void AddTracks(std::mt19937 &random, uint8_t system, int count, int highestNumber);

    Track tracks_[Capacity];
    int count_ = 0;
};
