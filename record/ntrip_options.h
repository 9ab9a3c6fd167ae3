#pragma once
// talvenor-record's options of the NTRIP client.

#include "ntrip_client.h"

#include <optional>
#include <string>

struct NtripOptions {
    bool corrections = false;     // --ntrip given: corrections for the receiver from client.url
    NtripClientOptions client;    // ggaAlways: --ntrip-gga given
    bool save = false;
    std::optional<NtripUrl> list; // --ntrip-list: the sourcetable, then exit
    std::string passwordFile;
};

// Whether the option is one of these, with or without a value.
bool IsNtripFlag(const std::string &name);
bool IsNtripValueOption(const std::string &name);
// Takes the option; the message for the user when it is wrong, "" otherwise.
std::string ParseNtripOption(const std::string &name, const std::string &value, NtripOptions &options);
// After all arguments: the checks between them, and the password read from
// its file into the address.
std::string FinishNtripOptions(NtripOptions &options);
