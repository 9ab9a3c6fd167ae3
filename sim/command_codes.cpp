/*
 * Translates the numbers carried in commands into the simulator's system bits and protocol values,
 * and protocols back into numbers. One table serves both directions of the protocol mapping, so a
 * row added there reaches both lookups.
 */
#include "command_codes.h"

#include "receiver_codes.h"
#include "simulator_options.h"

namespace {
struct BinrCode {
    Protocol protocol;
    uint8_t code;
};
constexpr BinrCode BinrCodes[] = {
    {Protocol::Nmea, BinrProtocolCode::Nmea},
    {Protocol::Binr, BinrProtocolCode::Binr},
    {Protocol::Binr2, BinrProtocolCode::Binr2},
};
} // namespace

uint8_t SystemsOfCode(int code, uint8_t current)
{
    // Only Galileo and BeiDou survive from current; SBAS has to be asked for again. Code 11 gives
    // GPS with SBAS: 11 % 10 picks GPS and 11 >= 10 adds SBAS.
    uint8_t systems = current & (SimSystem::Galileo | SimSystem::Beidou);
    switch (code % 10) {
    case 1:
        systems |= SimSystem::Gps;
        break;
    case 2:
        systems |= SimSystem::Glonass;
        break;
    default:
        systems |= SimSystem::Gps | SimSystem::Glonass;
        break;
    }
    if (code >= 10)
        systems |= SimSystem::Sbas;
    return systems;
}

bool ProtocolOfBinrCode(uint8_t code, Protocol &protocol)
{
    for (const BinrCode &c : BinrCodes) {
        if (c.code == code) {
            protocol = c.protocol;
            return true;
        }
    }
    return false;
}

uint8_t BinrCodeOf(Protocol protocol)
{
    for (const BinrCode &c : BinrCodes)
        if (c.protocol == protocol)
            return c.code;
    return BinrProtocolCode::Binr2;
}
