#include "line_faults.h"

#include "binr2_framer.h"
#include "binr_framer.h"
#include "nmea_reader.h"

#include <algorithm>

namespace {
using Binr::Dle;
using Binr::Etx;
constexpr size_t NmeaLongest = NmeaReader::AssemblyCapacity - 1; // the program drops longer sentences

// BINR: drop the last data byte (both bytes of a doubled DLE).
void ShortenBinr(ByteStream &m)
{
    if (m.size() < 5)
        return;
    const size_t end = m.size() - 2; // the closing DLE ETX
    size_t last = 0;
    for (size_t i = 2; i < end; i += m[i] == Dle ? 2 : 1)
        last = i;
    if (last >= 2)
        m.erase(m.begin() + ptrdiff_t(last), m.begin() + ptrdiff_t(end));
}

// BINR2: a length one short of the body, so the checksum falls on the wrong bytes.
void ShortenBinr2Length(ByteStream &m)
{
    if (m.size() < 9)
        return;
    const uint16_t length = uint16_t(m[4] | m[5] << 8);
    m[4] = uint8_t(length - 1);
    m[5] = uint8_t((length - 1) >> 8);
}

void SetNmeaChecksum(ByteStream &m, size_t star, uint8_t sum)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    m[star + 1] = uint8_t(hex[sum >> 4]);
    m[star + 2] = uint8_t(hex[sum & 15]);
}

uint8_t NmeaSum(const ByteStream &m, size_t star)
{
    uint8_t sum = 0;
    for (size_t i = 1; i < star; ++i)
        sum ^= m[i];
    return sum;
}

// NMEA: a last field long enough that the sentence passes the longest the
// program takes; its checksum stays right.
void LengthenNmea(ByteStream &m)
{
    const auto star = std::find(m.begin(), m.end(), uint8_t('*'));
    if (star == m.end() || m.end() - star < 3)
        return;
    const size_t at = size_t(star - m.begin());
    const size_t pad = m.size() > NmeaLongest ? 1 : NmeaLongest + 1 - m.size();
    ByteStream field(pad, uint8_t('0'));
    field[0] = ',';
    m.insert(m.begin() + ptrdiff_t(at), field.begin(), field.end());
    SetNmeaChecksum(m, at + pad, NmeaSum(m, at + pad));
}

void SpoilNmeaChecksum(ByteStream &m)
{
    const auto star = std::find(m.begin(), m.end(), uint8_t('*'));
    if (star == m.end() || m.end() - star < 3)
        return;
    const size_t at = size_t(star - m.begin());
    SetNmeaChecksum(m, at, uint8_t(NmeaSum(m, at) ^ 0x5A));
}

// BINR carries no check: the frame loses its end marker and runs on into the next.
void EndlessBinr(ByteStream &m)
{
    if (m.size() >= 4 && m.back() == Etx)
        m.back() = Etx | 0x10;
}

void SpoilBinr2Checksum(ByteStream &m)
{
    if (m.size() >= 9)
        m[m.size() - 2] ^= 0xFF;
}

struct FrameDamage {
    void (*badLength)(ByteStream &message);
    void (*badChecksum)(ByteStream &message);
};
// In the order of Protocol.
constexpr FrameDamage FrameDamages[ProtocolCount] = {
    {LengthenNmea, SpoilNmeaChecksum},
    {ShortenBinr, EndlessBinr},
    {ShortenBinr2Length, SpoilBinr2Checksum},
};
} // namespace

void DamageMessage(SimProtocol protocol, SimFault fault, ByteStream &message, std::mt19937 &random)
{
    switch (fault) {
    case SimFault::None:
        return;
    case SimFault::Silence:
        message.clear();
        return;
    case SimFault::Garbage: {
        ByteStream burst(8 + random() % 40);
        for (uint8_t &b : burst)
            b = uint8_t(random());
        message.insert(message.begin(), burst.begin(), burst.end());
        return;
    }
    case SimFault::BadLength:
        FrameDamages[size_t(protocol)].badLength(message);
        return;
    case SimFault::BadChecksum:
        FrameDamages[size_t(protocol)].badChecksum(message);
        return;
    }
}

void AppendLineNoise(ByteStream &out, size_t count, uint32_t sentRate, uint32_t programRate, std::mt19937 &random)
{
    if (count == 0)
        return;
    // A slower port sees fewer characters in the same time, a faster one more.
    const double ratio = sentRate > 0 ? double(programRate) / double(sentRate) : 1.0;
    const size_t n = std::clamp<size_t>(size_t(double(count) * std::min(ratio, 3.0)), 1, 3 * count);
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i) {
        uint8_t b;
        do
            b = uint8_t(random());
        while (b == Dle || b == '$' || b == uint8_t(Binr2::SyncWord) || b == '\n');
        out.push_back(b);
    }
}
