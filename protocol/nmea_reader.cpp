#include "nmea_reader.h"

#include <cstring>

namespace {
constexpr uint8_t Dollar = '$';
constexpr uint8_t LineFeed = '\n';

int HexDigit(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Characters 3 to 5 of the address field, whatever the talker.
bool HasTypeAt3(const char *address, const char *type) { return std::memcmp(address + 2, type, 3) == 0; }
bool BeginsWith(const char *address, const char *prefix) { return std::strncmp(address, prefix, std::strlen(prefix)) == 0; }
} // namespace

void NmeaReader::Reset()
{
    length_ = 0;
    inSentence_ = false;
    ggaCount_ = rmcCount_ = gnsCount_ = glgsvCount_ = 0;
}

int NmeaReader::PushByte(uint8_t b)
{
    if (b == Dollar) {
        inSentence_ = true;
        length_ = 0;
    }
    if (!inSentence_)
        return NmeaNothing;
    buffer_[length_++] = b;
    if (length_ == AssemblyCapacity) {
        inSentence_ = false;
        return NmeaDropped;
    }
    if (b != LineFeed)
        return NmeaNothing;
    inSentence_ = false;
    if (!ChecksumPasses())
        return NmeaDropped;
    Split();
    return Classify();
}

// A checksum is carried only by a sentence ending in "*hh\r\n"; anything
// else passes unchecked.
bool NmeaReader::ChecksumPasses() const
{
    const int n = length_;
    if (n < 6 || buffer_[n - 5] != '*')
        return true;
    uint8_t sum = 0;
    for (int i = 1; i <= n - 6; ++i)
        sum ^= buffer_[i];
    // The two characters compare, ignoring case, with the sum printed as two hex digits.
    const int high = HexDigit(buffer_[n - 4]);
    const int low = HexDigit(buffer_[n - 3]);
    return high >= 0 && low >= 0 && ((high << 4) | low) == sum;
}

bool NmeaReader::WellFormed() const
{
    int end = length_ - 1; // the line feed, after a carriage return or two
    while (end > 0 && buffer_[end - 1] == '\r')
        --end;
    int i = 1;
    while (i < end && ((buffer_[i] >= 'A' && buffer_[i] <= 'Z') || (buffer_[i] >= '0' && buffer_[i] <= '9')))
        ++i;
    if (i < 3 || i == end || buffer_[i] != ',')
        return false;
    for (; i < end; ++i)
        if (buffer_[i] < 0x20 || buffer_[i] > 0x7E)
            return false;
    return true;
}

// Fields end at each comma before the first "*", which ends the sentence; a
// sentence without "*" keeps its line end in the last field. Fields past the
// table's 40 slots are not kept, and a field is cut to 19 characters.
void NmeaReader::Split()
{
    constexpr int maxFields = NmeaSentenceTable::MaxFields;
    int count = 0; // fields ended so far
    int used = 0;  // characters in the field being filled
    auto endField = [&] {
        if (count < maxFields)
            work_.fields[count][used] = '\0';
        ++count;
        used = 0;
    };
    int i = 1;
    for (; i < length_ && buffer_[i] != '*'; ++i) {
        const uint8_t c = buffer_[i];
        if (c == ',')
            endField();
        else if (count < maxFields && used < NmeaSentenceTable::FieldSize - 1)
            work_.fields[count][used++] = char(c);
    }
    endField();
    work_.count = uint8_t(count < maxFields ? count : maxFields);
}

int NmeaReader::Classify()
{
    const char *address = work_.fields[0];
    if (HasTypeAt3(address, "GGA")) {
        gga_ = work_;
        ++ggaCount_;
        return NmeaGga;
    }
    if (HasTypeAt3(address, "RMC")) {
        rmc_ = work_;
        ++rmcCount_;
        return NmeaRmc;
    }
    if (HasTypeAt3(address, "GSA")) {
        gsa_ = work_;
        return NmeaGsa;
    }
    if (HasTypeAt3(address, "GNS")) {
        gns_ = work_;
        ++gnsCount_;
        return NmeaGns;
    }
    if (HasTypeAt3(address, "GBS")) {
        gbs_ = work_;
        return NmeaGbs;
    }
    if (BeginsWith(address, "PORZD")) {
        porzd_ = work_;
        return NmeaPorzd;
    }
    if (BeginsWith(address, "PORZA"))
        return NmeaPorza;
    if (BeginsWith(address, "GPGSV")) {
        gpgsv_ = work_;
        return NmeaGpgsv;
    }
    if (BeginsWith(address, "GLGSV")) {
        glgsv_ = work_;
        ++glgsvCount_;
        return NmeaGlgsv;
    }
    if (BeginsWith(address, "GAGSV")) {
        gagsv_ = work_;
        return NmeaGagsv;
    }
    if (BeginsWith(address, "GBGSV") || BeginsWith(address, "BDGSV")) {
        beidouGsv_ = work_;
        return NmeaBeidouGsv;
    }
    if (BeginsWith(address, "GQGSV")) {
        qzssGsv_ = work_;
        return NmeaQzssGsv;
    }
    if (BeginsWith(address, "GIGSV")) {
        navicGsv_ = work_;
        return NmeaNavicGsv;
    }
    return NmeaOther;
}
