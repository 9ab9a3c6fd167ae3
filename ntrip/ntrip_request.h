#pragma once
// What the client says to a caster: a version 2 request, which casters of
// version 1 answer in their own way. An empty mountpoint asks for the
// sourcetable.

#include "ntrip_url.h"

#include <string>
#include <string_view>

// "NTRIP Talvenor/VERSION" as the User-Agent; Basic authorisation when the
// address names a user.
std::string NtripRequest(const NtripUrl &url, std::string_view version);
std::string Base64(std::string_view bytes);
