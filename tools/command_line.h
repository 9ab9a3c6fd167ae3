#pragma once
// What the command-line programs read alike from their arguments.

#include "receiver_protocol.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

// A whole argument as a finite decimal number.
inline bool ReadNumber(const std::string &text, double &value)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char *end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value);
}

// "nmea", "binr" or "binr2".
inline bool ReadProtocol(const std::string &name, Protocol &protocol)
{
    if (name == "nmea")
        protocol = Protocol::Nmea;
    else if (name == "binr")
        protocol = Protocol::Binr;
    else if (name == "binr2")
        protocol = Protocol::Binr2;
    else
        return false;
    return true;
}

// The name of an option given as "--name VALUE" or "--name=VALUE".
inline std::string OptionName(const std::string &arg) { return arg.substr(0, arg.find('=')); }

// The value of argument `i`: after its "=", else the next argument, which
// `i` then moves to. False when there is none.
inline bool TakeOptionValue(int argc, const char *const *argv, int &i, std::string &value)
{
    const std::string arg = argv[i];
    if (const size_t equals = arg.find('='); equals != std::string::npos)
        value = arg.substr(equals + 1);
    else if (i + 1 < argc)
        value = argv[++i];
    else
        return false;
    return true;
}
