#pragma once
// What a simulated receiver is told at start: protocol, line rate, epoch rate,
// where it stands and what it calls itself.

#include "receiver_protocol.h"

#include <cstdint>
#include <string>

using SimProtocol = Protocol;

// Damage done to what the receiver sends.
enum class SimFault : uint8_t {
    None,
    Silence,     // the message is not sent
    Garbage,     // a burst of random bytes goes out before the message
    BadLength,   // a frame whose length disagrees with its content
    BadChecksum, // a frame whose check fails (BINR, having none, loses its end marker)
};

const char *ProtocolName(SimProtocol protocol);
bool ParseProtocol(const char *text, SimProtocol &protocol);
const char *FaultName(SimFault fault);
bool ParseFault(const char *text, SimFault &fault);

// Satellite systems as the BINR lists number them; also used as a bit set.
// BeiDou, which no binary list carries, is tracked only for NMEA 4.11.
namespace SimSystem {
constexpr uint8_t Gps = 1;
constexpr uint8_t Glonass = 2;
constexpr uint8_t Sbas = 4;
constexpr uint8_t Galileo = 8;
constexpr uint8_t Beidou = 16;
constexpr uint8_t All = Gps | Glonass | Sbas | Galileo;
} // namespace SimSystem

struct SimulatorOptions {
    SimProtocol protocol = SimProtocol::Nmea;
    uint32_t baud = 115200;
    double epochRateHz = 1.0; // 0.1 to 100 solutions a second
    uint32_t seed = 1;
    bool nmeaGns = false; // GNS sentences besides GGA (the program then takes its position from GNS)
    // NMEA 4.11, as a modern receiver sends it: BeiDou satellites besides
    // the others, and a second signal for each satellite but SBAS (L5, G2,
    // E5a, B2a), a GSV cycle per talker and signal naming the signal, one
    // GNGSA per system naming the system, NMEA 4.11 satellite numbers. The
    // binary protocols stay as they are.
    bool nmea411 = false;

    // The point the trajectory circles, with its radius and period (radius 0: standing still).
    double latitudeDeg = 51.47788;
    double longitudeDeg = -0.00147;
    double heightM = 45.0; // above the geoid
    double geoidSeparationM = 47.0;
    double radiusM = 10.0;
    double periodS = 120.0;

    int64_t startUnixMs = 0; // UTC of the first epoch; 0 takes the clock's whole second at Open

    // How long the receiver goes without a valid solution after a restart
    // command; each restart draws its time within 10 % of these.
    double coldTtffS = 12.0;
    double warmTtffS = 4.0;

    // Where the receiver is reached: -1 a pseudo-terminal, else a TCP port on
    // 127.0.0.1 (0: a free one).
    int32_t tcpPort = -1;
    // A file that gets every byte sent, in order, as it goes out; empty: none.
    std::string sentPath;
    // A file that gets the true position of every epoch as a CSV track; empty: none.
    std::string truthPath;
    // The receiver goes quiet for silenceForS seconds, silenceAtS seconds
    // after Open: it sends nothing, and a network client is dropped (and no
    // new one taken) until the silence ends. 0: never.
    double silenceAtS = 0;
    double silenceForS = 0;

    // Names the receiver gives: the first word becomes the program's device word.
    std::string deviceName = "SIM-1"; // at most 5 characters reach the BINR2 reply
    std::string versionMajor = "1";
    std::string versionMinor = "0";
    std::string versionExtra = "simulated receiver";
};
