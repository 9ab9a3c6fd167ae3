/*
 * Converts protocol and fault names to enum values and back by their index, so each table must
 * keep its enum's order: "bad-length" is entry 3, as is SimFault::BadLength. Matching is
 * case-sensitive, and an unknown name returns false with the output unchanged.
 */
#include "simulator_options.h"

#include <cstring>

namespace {
constexpr const char *ProtocolNames[] = {"nmea", "binr", "binr2"};
constexpr const char *FaultNames[] = {"none", "silence", "garbage", "bad-length", "bad-checksum"};
} // namespace

const char *ProtocolName(SimProtocol protocol) { return ProtocolNames[size_t(protocol)]; }

bool ParseProtocol(const char *text, SimProtocol &protocol)
{
    for (size_t i = 0; i < std::size(ProtocolNames); ++i)
        if (std::strcmp(text, ProtocolNames[i]) == 0) {
            protocol = SimProtocol(i);
            return true;
        }
    return false;
}

const char *FaultName(SimFault fault) { return FaultNames[size_t(fault)]; }

bool ParseFault(const char *text, SimFault &fault)
{
    for (size_t i = 0; i < std::size(FaultNames); ++i)
        if (std::strcmp(text, FaultNames[i]) == 0) {
            fault = SimFault(i);
            return true;
        }
    return false;
}
