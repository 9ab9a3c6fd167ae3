#include "nmea_reader.h"
#include "hex_digit.h"

#include <array>
#include <bit>
#include <cstring>

namespace {
constexpr uint8_t Dollar = '$';
constexpr uint8_t LineFeed = '\n';
constexpr uint8_t CarriageReturn = '\r';

// The addresses of the kept and recognised kinds. The standard types take
// any two-letter talker ("--"): an address of five characters whose first
// two are capitals and not a proprietary "P". Any other address is
// NmeaOther.
struct AddressRule {
    char address[6];
    NmeaKind kind;
};
constexpr AddressRule AddressRules[] = {
    {"--GGA", NmeaGga},   {"--RMC", NmeaRmc},   {"--GSA", NmeaGsa},   {"--GNS", NmeaGns},
    {"--GBS", NmeaGbs},   {"PORZD", NmeaPorzd}, {"PORZA", NmeaPorza}, {"GPGSV", NmeaGpgsv},
    {"GLGSV", NmeaGlgsv}, {"GAGSV", NmeaGagsv}, {"GBGSV", NmeaBeidouGsv}, {"BDGSV", NmeaBeidouGsv},
    {"GQGSV", NmeaQzssGsv}, {"GIGSV", NmeaNavicGsv},
};
constexpr uint32_t AddressLength = sizeof AddressRules[0].address - 1;

// The five characters of an address as one number, the first in the lowest byte.
constexpr uint64_t AddressKey(const char *address)
{
    uint64_t key = 0;
    for (int i = AddressLength - 1; i >= 0; --i)
        key = key << 8 | uint8_t(address[i]);
    return key;
}

struct RuleKey {
    uint64_t key, mask;
    bool anyTalker;
    NmeaKind kind;
};
constexpr uint64_t TypeMask = 0xFFFFFF0000; // the characters after the talker
constexpr auto RuleKeys = [] {
    std::array<RuleKey, std::size(AddressRules)> keys{};
    for (size_t i = 0; i < keys.size(); ++i) {
        const AddressRule &rule = AddressRules[i];
        const bool anyTalker = rule.address[0] == '-';
        const uint64_t mask = anyTalker ? TypeMask : 0xFFFFFFFFFF;
        keys[i] = {AddressKey(rule.address) & mask, mask, anyTalker, rule.kind};
    }
    return keys;
}();

bool Capital(char c) { return c >= 'A' && c <= 'Z'; }
bool AddressCharacter(char c) { return Capital(c) || (c >= '0' && c <= '9'); }

// `address` has room for eight characters.
NmeaKind KindOf(const char *address, uint32_t length)
{
    static_assert(std::endian::native == std::endian::little, "AddressKey puts the first character lowest");
    if (length != AddressLength)
        return NmeaOther;
    uint64_t key = 0;
    std::memcpy(&key, address, sizeof key);
    key &= 0xFFFFFFFFFF;
    const bool talker = Capital(address[0]) && Capital(address[1]) && address[0] != 'P';
    for (const RuleKey &rule : RuleKeys)
        if ((key & rule.mask) == rule.key && (talker || !rule.anyTalker))
            return rule.kind;
    return NmeaOther;
}
} // namespace

void NmeaReader::Reset()
{
    stage_ = Stage::Waiting;
    run_ = granted_ = 0;
    length_ = 0;
    std::memset(counts_, 0, sizeof counts_);
}

// Every byte that is not a plain one with room for it: the "$", field and
// line ends, the checksum, bytes past a full field, noise between sentences.
int NmeaReader::PushSpecial(uint8_t b)
{
    length_ += granted_ - run_; // the plain bytes the fast path took
    run_ = granted_ = 0;
    if (b == Dollar) {
        Begin();
        return NmeaNothing;
    }
    if (stage_ == Stage::Waiting)
        return NmeaNothing;
    if (++length_ == AssemblyCapacity) {
        stage_ = Stage::Waiting;
        return NmeaDropped;
    }
    if (b == LineFeed)
        return Complete();
    sum_ ^= b;
    if (b == CarriageReturn) {
        // Kept in its field until a line feed shows it ended the line; the
        // next byte comes here again to tell.
        ++lineEnd_;
        Store(b);
        return NmeaNothing;
    }
    if (lineEnd_ != 0 || b < 0x20 || b > 0x7E)
        wellFormed_ = false;
    lineEnd_ = 0;
    switch (stage_) {
    case Stage::Address:
        if (b == ',') {
            EndAddress(true);
            OpenField();
        } else if (b == '*') {
            EndAddress(false);
            BeginAfterStar();
        } else {
            wellFormed_ = wellFormed_ && AddressCharacter(char(b));
            Store(b);
        }
        break;
    case Stage::Fields:
        if (b == ',') {
            EndField();
            OpenField();
        } else if (b == '*') {
            EndField();
            BeginAfterStar();
        } else {
            Store(b);
        }
        break;
    default:
        Store(b);
        break;
    }
    Grant();
    return NmeaNothing;
}

void NmeaReader::Begin()
{
    stage_ = Stage::Address;
    length_ = 1;
    sum_ = 0;
    lineEnd_ = 0;
    fields_ = 0;
    wellFormed_ = true;
    whole_ = true;
    fieldStart_ = out_ = OffsetOf(storage_.address);
    fieldEnd_ = out_ + FieldLength;
    Grant();
}

// Into the field when there is room; a longer field keeps its first 19.
// (A carriage return that finds no room may still end the line.)
void NmeaReader::Store(uint8_t b)
{
    if (out_ < fieldEnd_)
        Bytes()[out_++] = char(b);
    else
        whole_ = false;
}

// The carriage returns before the line feed are part of no field.
void NmeaReader::TrimLineEnd()
{
    for (uint32_t k = 0; k < lineEnd_ && out_ > fieldStart_ && Bytes()[out_ - 1] == char(CarriageReturn); ++k)
        --out_;
}

// The address tells the kind and so the table the fields go into.
void NmeaReader::EndAddress(bool byComma)
{
    const uint32_t stored = out_ - fieldStart_;
    const uint32_t length = length_ - 2 - lineEnd_; // without "$", its end and the line end
    for (uint32_t k = 0; k < stored; ++k)
        wellFormed_ = wellFormed_ && AddressCharacter(storage_.address[k]);
    wellFormed_ = wellFormed_ && byComma && length >= 2;
    storage_.address[stored] = '\0';
    kind_ = KindOf(storage_.address, length);
    std::memcpy(Spare().fields[0], storage_.address, sizeof storage_.address);
    fields_ = 1;
    stage_ = Stage::Fields;
}

void NmeaReader::OpenField()
{
    if (fields_ < NmeaSentenceTable::MaxFields) {
        fieldStart_ = out_ = OffsetOf(Spare().fields[fields_]);
        fieldEnd_ = out_ + FieldLength;
    } else {
        fieldStart_ = fieldEnd_ = out_; // the fields past the table's are not kept
        whole_ = false;
    }
}

void NmeaReader::EndField()
{
    if (fields_ < NmeaSentenceTable::MaxFields)
        Bytes()[out_] = '\0';
    ++fields_;
}

// The fields end at the first "*"; what follows is kept for the checksum.
void NmeaReader::BeginAfterStar()
{
    stage_ = Stage::AfterStar;
    fieldStart_ = out_ = OffsetOf(storage_.afterStar);
    fieldEnd_ = out_ + AssemblyCapacity;
}

int NmeaReader::Complete()
{
    const Stage stage = stage_;
    stage_ = Stage::Waiting;
    if (stage == Stage::AfterStar) {
        if (!ChecksumPasses())
            return NmeaDropped;
    } else {
        TrimLineEnd();
        if (stage == Stage::Address)
            EndAddress(false);
        else
            EndField();
        stage_ = Stage::Waiting;
    }
    NmeaSentenceTable &table = Spare();
    table.count = uint8_t(fields_ < NmeaSentenceTable::MaxFields ? fields_ : NmeaSentenceTable::MaxFields);
    shown_[kind_ - NmeaOther] ^= 1;
    ++counts_[kind_ - NmeaOther];
    lastWellFormed_ = wellFormed_;
    lastWhole_ = whole_;
    return kind_;
}

// A checksum is carried only by a sentence ending in "*hh" and one byte
// (the carriage return) before the line feed: the exclusive-or of the bytes
// between the "$" and that "*" compares with the two hex digits, in either
// case. Anything else passes unchecked.
bool NmeaReader::ChecksumPasses() const
{
    const char *after = storage_.afterStar;
    const uint32_t n = out_ - OffsetOf(after);
    if (n < 3 || (n > 3 && after[n - 4] != '*'))
        return true; // the "*" is the first one when n is 3
    const uint8_t high = uint8_t(after[n - 3]), low = uint8_t(after[n - 2]), last = uint8_t(after[n - 1]);
    const int highValue = HexDigit(high), lowValue = HexDigit(low);
    const uint32_t sum = sum_ ^ '*' ^ high ^ low ^ last;
    return highValue >= 0 && lowValue >= 0 && uint32_t((highValue << 4) | lowValue) == sum;
}
