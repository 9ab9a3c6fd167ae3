#pragma once
// The address of a caster's mountpoint as the user types it:
//   ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNT
// HOST a name, an IPv4 address or "[IPv6]"; PORT 2101 when left out. The
// mountpoint may be left out where only the sourcetable is wanted. Characters
// that would end a part ('@', ':', '/') may stand in USER and PASSWORD as
// %40, %3A, %2F.

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::string_view NtripUrlPrefix = "ntrip://";
constexpr uint16_t NtripDefaultPort = 2101;

struct NtripUrl {
    std::string user;
    std::string password;
    std::string host; // without the brackets of IPv6
    uint16_t port = NtripDefaultPort;
    std::string mount; // empty: the sourcetable
};

bool IsNtripUrl(std::string_view text);
// False for anything that is not such an address.
bool ParseNtripUrl(std::string_view text, NtripUrl &url);
// The address without the password, for status lines and messages.
std::string PrintableUrl(const NtripUrl &url);
// "HOST:PORT", brackets round IPv6, as the Host header and the texts name it.
std::string HostAndPort(const NtripUrl &url);
// The address ConnectTcp takes.
std::string TcpAddressOf(const NtripUrl &url);
