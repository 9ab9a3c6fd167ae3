/*
 * Draws a fixed set of satellite tracks from a seed and evaluates them at a given time. The
 * constructor makes all the draws that shape the tracks, in an order that decides the sky for a
 * seed, so a draw inserted early changes every track after it. InView changes no track: direction
 * depends on t alone, and only the signal noise comes from the caller's generator.
 */
#include "sky_model.h"

#include "simulator_options.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double Degree = std::numbers::pi / 180.0;

double Uniform(std::mt19937 &random, double low, double high)
{
    return std::uniform_real_distribution<double>(low, high)(random);
}
} // namespace

SkyModel::SkyModel(uint32_t seed)
{
    // The tracks come to 11 + 9 + 7 + 2 + 9 = 38, within the Capacity of 40. The SBAS loop does
    // not check the limit itself.
    std::mt19937 random(seed);
    AddTracks(random, SimSystem::Gps, 11, 32);
    AddTracks(random, SimSystem::Glonass, 9, 24);
    AddTracks(random, SimSystem::Galileo, 7, 36);
    // Two geostationary SBAS satellites, low in the southern sky.
    for (uint8_t prn : {uint8_t(123), uint8_t(136)}) {
        Track &t = tracks_[count_++];
        // Swing and both rates keep their zero defaults, which holds the satellite at one
        // elevation and azimuth.
        t.system = SimSystem::Sbas;
        t.number = prn;
        t.elevationMid = Uniform(random, 18, 32);
        t.azimuthStart = Uniform(random, 140, 220);
        t.signalOffset = Uniform(random, -2, 1);
        t.swellRate = 2 * std::numbers::pi / Uniform(random, 60, 120);
        t.swellPhase = Uniform(random, 0, 2 * std::numbers::pi);
    }
    // After the others, so that their tracks stay those of a receiver
    // without BeiDou.
    AddTracks(random, SimSystem::Beidou, 9, 46);
}

void SkyModel::AddTracks(std::mt19937 &random, uint8_t system, int count, int highestNumber)
{
    uint8_t numbers[64];
    for (int i = 0; i < highestNumber; ++i)
        numbers[i] = uint8_t(i + 1);
    // Shuffling and keeping the first count entries gives distinct numbers. It needs count <=
    // highestNumber <= 64.
    std::shuffle(numbers, numbers + highestNumber, random);
    std::sort(numbers, numbers + count);
    for (int i = 0; i < count && count_ < Capacity; ++i) {
        Track &t = tracks_[count_++];
        t.system = system;
        t.number = numbers[i];
        // Passes of six to twelve hours that reach from below the horizon to high up.
        t.elevationMid = Uniform(random, 5, 50);
        t.elevationSwing = Uniform(random, 20, 40);
        t.elevationRate = 2 * std::numbers::pi / Uniform(random, 6 * 3600, 12 * 3600);
        t.elevationPhase = Uniform(random, 0, 2 * std::numbers::pi);
        t.azimuthStart = Uniform(random, 0, 360);
        t.azimuthRate = Uniform(random, 0.003, 0.012) * (random() % 2 ? 1 : -1);
        t.signalOffset = Uniform(random, -3, 3);
        t.swellRate = 2 * std::numbers::pi / Uniform(random, 40, 90);
        t.swellPhase = Uniform(random, 0, 2 * std::numbers::pi);
    }
}

int SkyModel::InView(double t, uint8_t systems, std::mt19937 &noise, SkySatellite *out) const
{
    std::normal_distribution<double> jitter(0.0, 0.6);
    int n = 0;
    for (int i = 0; i < count_; ++i) {
        const Track &track = tracks_[i];
        if ((track.system & systems) == 0)
            continue;
        // The largest middle and swing, 50 + 40, would reach the zenith; the cap keeps it at 88.
        const double elevation =
            std::min(88.0, track.elevationMid + track.elevationSwing * std::sin(track.elevationRate * t + track.elevationPhase));
        if (elevation < 0)
            continue;
        // fmod keeps the sign of its argument, so a westward track at -10 becomes 350 below.
        double azimuth = std::fmod(track.azimuthStart + track.azimuthRate * t, 360.0);
        if (azimuth < 0)
            azimuth += 360.0;
        // A satellite at 30 degrees gets 28 + 20 * 0.5 = 38 dB-Hz before offset, swell and noise;
        // SBAS has a level independent of elevation.
        const double base = track.system == SimSystem::Sbas ? 40.0 : 28.0 + 20.0 * std::sin(elevation * Degree);
        // Noise is drawn only for satellites that are listed, so the systems asked for affect how
        // far the caller's generator advances.
        const double snr = base + track.signalOffset + 2.5 * std::sin(track.swellRate * t + track.swellPhase) + jitter(noise);
        SkySatellite &s = out[n++];
        s = SkySatellite{};
        s.system = track.system;
        s.number = track.number;
        s.elevation = elevation;
        s.azimuth = azimuth;
        s.snr = std::clamp(snr, 0.0, 60.0);
    }
    return n;
}
