#pragma once
// The newest navigation solution of whichever protocol is in use, read once
// from the binary records or the kept NMEA sentences, with the units and
// rules of every window that shows, filters or plots it.

#include "local_offset.h"
#include "solution_time.h"

#include <cstdint>

class BinrDecoder;
class Binr2Decoder;
class NmeaReader;
class UsedSatelliteList;

// The message or sentence that carried the position.
enum class SolutionSource : uint8_t {
    None,
    Binr,    // 0x88, with the last 0x60 and 0x93 received
    Binr2,   // 0x90, with the last 0xB2 received
    NmeaGns, // GNS, with the last RMC, GSA and PORZD received
    NmeaGga, // GGA, with the last RMC, GSA and PORZD received
    NmeaRmc, // RMC alone, with the last GSA and PORZD received
};

enum class FixKind : uint8_t {
    NoFix,       // no valid solution ("OLD")
    TwoD,
    ThreeD,
    Corrections, // binary: corrections in use ("CORR")
    RtkFixed,    // NMEA quality 4
    RtkFloat,    // NMEA quality 5
    Pps,         // NMEA quality 3
    Estimated,   // NMEA quality 6, dead reckoning
    Manual,      // NMEA quality 7
    Simulated,   // NMEA quality 8
    Unknown,     // any other NMEA quality
};

// The dimension that the receiver reports beside the kind: BINR's 2D bit,
// BINR2's 1D and 2D bits, the fix mode of the NMEA GSA sentence.
enum class FixDimension : uint8_t { Unknown, One, Two, Three };

struct Solution {
    SolutionSource source = SolutionSource::None;
    FixKind fix = FixKind::NoFix;
    FixDimension dimension = FixDimension::Unknown;
    bool differential = false; // a valid differential or RTK solution
    bool anomaly = false;      // the binary anomaly flag; never set by NMEA

    double latitude = 0;  // radians, north positive
    double longitude = 0; // radians, east positive
    double height = 0;    // metres: BINR's height, BINR2's above the ellipsoid, the GNS or GGA altitude
    bool heightGiven = false; // not by RMC alone, which gives height 0, nor a damaged field
    // Metres of the geoid above the ellipsoid, where the receiver states it:
    // BINR2, the GGA and GNS sentences that have the field; not BINR.
    double geoidSeparation = 0;
    bool geoidSeparationGiven = false;

    // Horizontal velocity in metres per second. NMEA gives speed and course,
    // the binary protocols the components; each is worked out of the other.
    double velocityNorth = 0;
    double velocityEast = 0;
    double speed = 0;
    double course = 0; // degrees clockwise from north; of the components 0 when both are 0

    // Dilutions of precision as 32-bit values, as the windows compare them
    // (BINR2's tenths divided by ten); 0 where not given.
    float hdop = 0;
    float vdop = 0;
    float pdop = 0;
    bool hdopGiven = false;
    bool vdopGiven = false;
    bool pdopGiven = false;

    double rmsError = 0; // the receiver's 2D error estimate, metres; 0 where not given
    bool rmsErrorGiven = false;

    // Satellites used. BINR reads its counts as signed bytes.
    int usedGps = 0;
    int usedGlonass = 0;
    int usedGalileo = 0;
    bool usedGalileoGiven = false; // BINR2 and NMEA
    int usedBeidou = 0;
    bool usedBeidouGiven = false; // NMEA

    SolutionTime time;

    bool Valid() const { return fix != FixKind::NoFix; }
    // The height for the height figures: NoHeight where none was given.
    double HeightOrNone() const { return heightGiven ? height : NoHeight; }
    // The height above the geoid (sea level), which exports give: BINR's
    // height and the NMEA altitude are that already; BINR2's lies above the
    // ellipsoid, by the geoid separation.
    double HeightAboveGeoid() const { return source == SolutionSource::Binr2 ? height - geoidSeparation : height; }
};

// The NMEA sentence that carries the position: GNS once one has been read,
// else GGA once one has been read, else RMC.
SolutionSource NmeaSolutionSource(const NmeaReader &reader);

// Each reads the records or sentences in place, right after the position
// message has been decoded. The NMEA used-satellite counts come from the list
// collected from GSA sentences. A sentence whose time, latitude or longitude
// is damaged (not a well-formed field) gives no solution: source None, and so
// does a BINR latitude or longitude that is no finite number. A damaged
// height or dilution is left out (its Given flag clear, value 0).
Solution SolutionFromBinr(const BinrDecoder &decoder);
Solution SolutionFromBinr2(const Binr2Decoder &decoder);
Solution SolutionFromNmea(const NmeaReader &reader, const UsedSatelliteList &used);
