#include "ntrip_url.h"

#include "hex_digit.h"
#include "tcp_port.h"

namespace {

bool PercentDecoded(std::string_view text, std::string &out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there, so "%4" at the end is refused. In "%40" the digits 4 and 0
        // give 0x40, which is '@'.
        if (i + 2 >= text.size())
            return false;
        const int high = HexDigit(uint8_t(text[i + 1])), low = HexDigit(uint8_t(text[i + 2]));
        if (high < 0 || low < 0)
            return false;
        out += char(high << 4 | low);
        i += 2;
    }
    return true;
}

bool IsMountCharacter(char c)
{
    // '%' is refused because the mount is not decoded. Bytes over 127 fail too: negative as a
    // signed char, not below 127 as an unsigned one.
    return c > ' ' && c < 127 && c != '/' && c != '?' && c != '#' && c != '%';
}

} // namespace

bool IsNtripUrl(std::string_view text) { return text.starts_with(NtripUrlPrefix); }

bool ParseNtripUrl(std::string_view text, NtripUrl &url)
{
    if (!IsNtripUrl(text))
        return false;
    text.remove_prefix(NtripUrlPrefix.size());
    const size_t slash = text.find('/');
    std::string_view authority = text.substr(0, slash);
    const std::string_view mount = slash == text.npos ? std::string_view() : text.substr(slash + 1);
    for (const char c : mount)
        if (!IsMountCharacter(c))
            return false;

    // Filled apart from url, so the caller's value is untouched when a later check fails.
    NtripUrl parsed;
    // The last '@' ends the user part and its first colon splits it: "a:b@c@host" gives user a and
    // password b@c.
    if (const size_t at = authority.rfind('@'); at != authority.npos) {
        const std::string_view userInfo = authority.substr(0, at);
        const size_t colon = userInfo.find(':');
        if (!PercentDecoded(userInfo.substr(0, colon), parsed.user) || parsed.user.empty())
            return false;
        if (colon != userInfo.npos && !PercentDecoded(userInfo.substr(colon + 1), parsed.password))
            return false;
        authority.remove_prefix(at + 1);
    }
    // The port is what follows the last colon outside the brackets of IPv6.
    const size_t close = authority.find(']');
    const size_t colon = authority.rfind(':');
    // In "[::1]" the last colon stands before the bracket, so there is no port; in "[::1]:2102" it
    // stands after. Without brackets, a single colon marks a port. front() is reached only once a
    // colon was found, so authority is not empty.
    const bool hasPort = colon != authority.npos && (close == authority.npos || colon > close) &&
                         (authority.front() == '[' || authority.find(':') == colon);
    std::string address = "tcp://";
    address += authority;
    if (!hasPort)
        address += ":" + std::to_string(NtripDefaultPort);
    TcpAddress tcp;
    if (!ParseTcpAddress(address.c_str(), tcp))
        return false;
    parsed.host = tcp.host;
    parsed.port = tcp.port;
    parsed.mount = mount;
    url = std::move(parsed);
    return true;
}

std::string HostAndPort(const NtripUrl &url) { return HostAndPortText({url.host, url.port}); }

std::string PrintableUrl(const NtripUrl &url)
{
    std::string text(NtripUrlPrefix);
    if (!url.user.empty())
        text += url.user + "@";
    return text + HostAndPort(url) + "/" + url.mount;
}

std::string TcpAddressOf(const NtripUrl &url) { return "tcp://" + HostAndPort(url); }
