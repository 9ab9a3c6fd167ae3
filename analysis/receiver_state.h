#pragma once
// What the receiver has told so far, each decoded message taken in once:
// the newest solution, the satellites it uses and the satellites in view.
// Every window shows this state instead of reading the protocols itself.

#include "satellite_table.h"
#include "satellite_use.h"
#include "solution.h"
#include "used_satellite_list.h"

#include <cstdint>

class BinrDecoder;
class Binr2Decoder;
class NmeaReader;
class ReceiverInput;
struct InputFrame;

class ReceiverState {
public:
    // What a message changed; bits of the value Take* returns.
    enum Change : uint32_t {
        NoChange = 0,
        SolutionChanged = 1u << 0,
        // NMEA: the first GSA of an epoch has come; EpochUsed() holds what
        // the epoch before collected.
        UsedEpochEnded = 1u << 1,
        // A satellite list or a GSV cycle is complete, or (NMEA) the used
        // satellites that mark it have changed; Sky() holds the satellites
        // in view.
        SkyChanged = 1u << 2,
        // Use() holds the satellites window's rows anew: with every binary
        // solution, and when an NMEA epoch ends.
        UseChanged = 1u << 3,
    };

    // A new stream: nothing is known.
    void Reset();

    // The frame just pushed into `input`, read from its decoder's record in
    // place; NoChange for a frame that carries nothing the state takes.
    uint32_t Take(const ReceiverInput &input, const InputFrame &frame);
    // The message or sentence just decoded, read from its record in place.
    uint32_t TakeBinr(const BinrDecoder &decoder, int id);
    uint32_t TakeBinr2(const Binr2Decoder &decoder, int id);
    uint32_t TakeNmea(const NmeaReader &reader, int kind);

    const Solution &Newest() const { return solution_; }
    // How many solutions have come since the reset.
    uint32_t SolutionCount() const { return solutionCount_; }
    // The satellites of the newest solution, as far as they have come in.
    const UsedSatelliteList &Used() const { return used_; }
    // NMEA: the used satellites of the last whole epoch, sorted.
    const UsedSatelliteList &EpochUsed() const { return epochUsed_; }
    // The satellites in view: the last binary list, or the union of the
    // latest complete GSV cycles of each talker and signal, marked by the
    // used satellites collected so far. Made from the cycles when it is
    // read, so that a stream that nobody shows costs nothing.
    const SkySnapshot &Sky() const;
    // The used and rejected satellites and the status words of the last
    // binary solution, or the used satellites of the last whole NMEA epoch.
    const SatelliteUse &Use() const { return use_; }

private:
    Solution solution_;
    UsedSatelliteList used_;
    UsedSatelliteList epochUsed_;
    SatelliteUse use_;
    mutable SkySnapshot sky_;
    mutable bool skyFromGsv_ = false; // sky_ is to be made from gsv_
    GsvGathering gsv_;
    bool newEpoch_ = true; // the first GSA shows an empty list
    uint32_t solutionCount_ = 0;
};
