/*
 * Reads the NTRIP options in two steps. ParseNtripOption checks and stores one option at a time;
 * FinishNtripOptions, called after the last, checks those that need another and puts the password
 * into the address, so --ntrip-password-file may come before or after it. Both return the message
 * for the user, empty when there is no error.
 */
#include "ntrip_options.h"

#include "command_line.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

std::string ReadPasswordFile(const std::string &path, std::string &password)
{
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return "cannot read --ntrip-password-file " + path + ": " + std::strerror(errno);
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    // The first line, without its line end.
    password.assign(buffer, n);
    // Without a line end find gives npos, on which erase would throw; the minimum turns it into
    // the size, and nothing is cut. "abc\r\nxyz" leaves "abc" once the next step has run.
    password.erase(std::min(password.find('\n'), password.size()));
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return "";
}

} // namespace

bool IsNtripFlag(const std::string &name) { return name == "--ntrip-save"; }

bool IsNtripValueOption(const std::string &name)
{
    return name == "--ntrip" || name == "--ntrip-gga" || name == "--ntrip-list" || name == "--ntrip-password-file";
}

// The name must have passed IsNtripFlag or IsNtripValueOption: the last branch takes any other as
// --ntrip-password-file.
std::string ParseNtripOption(const std::string &name, const std::string &value, NtripOptions &o)
{
    if (name == "--ntrip-save") {
        o.save = true;
    } else if (name == "--ntrip" || name == "--ntrip-list") {
        NtripUrl url;
        if (!ParseNtripUrl(value, url))
            return name + " takes ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNT, not '" + value + "'";
        if (name == "--ntrip-list") {
            o.list = url;
        } else if (url.mount.empty()) {
            return "--ntrip needs a mountpoint: ntrip://HOST[:PORT]/MOUNT (--ntrip-list shows them)";
        } else {
            o.client.url = url;
            o.corrections = true;
        }
    } else if (name == "--ntrip-gga") {
        double seconds = 0;
        if (!ReadNumber(value, seconds) || seconds < 1 || seconds > 3600 || seconds != std::floor(seconds))
            return "--ntrip-gga takes whole seconds from 1 to 3600, not '" + value + "'";
        o.client.ggaIntervalS = int(seconds);
        o.client.ggaAlways = true;
    } else {
        if (value.empty())
            return "--ntrip-password-file needs a file";
        o.passwordFile = value;
    }
    return "";
}

std::string FinishNtripOptions(NtripOptions &o)
{
    if (!o.corrections && (o.save || o.client.ggaAlways))
        return std::string(o.save ? "--ntrip-save" : "--ntrip-gga") + " goes with --ntrip";
    if (o.passwordFile.empty())
        return "";
    // With both addresses given the password goes to the list's, and it replaces one written in
    // the address.
    NtripUrl *url = o.list ? &*o.list : o.corrections ? &o.client.url : nullptr;
    if (!url)
        return "--ntrip-password-file goes with --ntrip or --ntrip-list";
    return ReadPasswordFile(o.passwordFile, url->password);
}
