/*
 * Builds the text of the GET request for a mountpoint, with user and password in Base64 when a
 * user is set.
 */
#include "ntrip_request.h"

// Three bytes form a 24-bit group, written as four digits of 6 bits. A group of n bytes gives n +
// 1 digits and '=' for the rest: "M" is 0x4D0000, digits 19 and 16, so "TQ==".
std::string Base64(std::string_view bytes)
{
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
        if (n > 1)
            group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (n > 2)
            group |= uint8_t(bytes[i + 2]);
        for (size_t k = 0; k < 4; ++k)
            out += k <= n ? Digits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

std::string NtripRequest(const NtripUrl &url, std::string_view version)
{
    // The mount goes in as it stands; ParseNtripUrl refuses blanks and control characters, which
    // would break this line.
    std::string request = "GET /" + url.mount + " HTTP/1.1\r\n";
    request += "Host: " + HostAndPort(url) + "\r\n";
    request += "Ntrip-Version: Ntrip/2.0\r\n";
    request += "User-Agent: NTRIP Talvenor/";
    request += version;
    request += "\r\n";
    if (!url.user.empty())
        request += "Authorization: Basic " + Base64(url.user + ":" + url.password) + "\r\n";
    // Asks the caster to close after the reply, which marks the end of a body without chunks.
    request += "Connection: close\r\n\r\n";
    return request;
}
