#pragma once
// Assembles NMEA 0183 sentences in one pass over the bytes: each byte goes
// into the checksum and straight into its field, in a spare table of the
// sentence's kind (known once the address has ended), and that table becomes
// the kept one when the line ends with its checksum right. Nothing is copied
// per sentence but the address.

#include <array>
#include <cstddef>
#include <cstdint>

// One sentence split into its comma-separated fields. Slot 0 is the address
// field ("GPGGA"); only the slots below `count` belong to the sentence. The
// line end is part of no field.
struct NmeaSentenceTable {
    static constexpr int MaxFields = 40;
    static constexpr int FieldSize = 20; // 19 characters and a NUL

    char fields[MaxFields][FieldSize] = {};
    uint8_t count = 0;

    const char *Field(int k) const { return fields[k]; }
};

// Result codes of NmeaReader::PushByte.
enum NmeaKind : int {
    NmeaDropped = -1,
    NmeaNothing = 0,
    NmeaOther = 1,
    NmeaGga = 2,
    NmeaRmc = 3,
    NmeaGsa = 4,
    NmeaPorzd = 5,
    NmeaPorza = 6,
    NmeaGpgsv = 7,
    NmeaGlgsv = 8,
    NmeaGagsv = 9,
    NmeaGns = 10,
    NmeaGbs = 11,
    NmeaBeidouGsv = 12, // GBGSV or BDGSV
    NmeaQzssGsv = 13,   // GQGSV
    NmeaNavicGsv = 14,  // GIGSV
    // A new kind takes the next number here and a line of the reader's
    // address table.
    NmeaKindEnd
};

class NmeaReader {
public:
    static constexpr int AssemblyCapacity = 130;

    void Reset();
    // 0, -1 (sentence dropped), or the NmeaKind of the sentence just completed.
    int PushByte(uint8_t b);
    // The same for each byte of a chunk: handle(index, result) for each
    // result that is not 0.
    template <typename Handle>
    void Push(const uint8_t *bytes, size_t n, Handle &&handle);

    // Whether the sentence just completed is one a receiver sends, not a
    // fragment of line noise between a "$" and a line end: an address of
    // capitals and digits, a comma, then printable characters only, carriage
    // returns only before the line feed. (Its checksum, where it has one,
    // has passed already.)
    bool WellFormed() const { return lastWellFormed_; }
    // Whether the sentence just completed lies whole in its table: no field
    // was cut at FieldSize - 1 characters and none lay past MaxFields, so
    // that its fields give the sentence back.
    bool Whole() const { return lastWhole_; }

    // The latest sentence of a kind (NmeaOther: of any other address), all
    // zero until one has come. A table stays in place until the next
    // sentence of its kind has passed its checksum.
    const NmeaSentenceTable &Table(int kind) const { return storage_.kept[kind - NmeaOther][shown_[kind - NmeaOther]]; }
    // Sentences of a kind taken since the reset.
    uint32_t Count(int kind) const { return counts_[kind - NmeaOther]; }

    const NmeaSentenceTable &GgaTable() const { return Table(NmeaGga); }
    const NmeaSentenceTable &RmcTable() const { return Table(NmeaRmc); }
    const NmeaSentenceTable &GsaTable() const { return Table(NmeaGsa); }
    const NmeaSentenceTable &GnsTable() const { return Table(NmeaGns); }
    const NmeaSentenceTable &GbsTable() const { return Table(NmeaGbs); }
    const NmeaSentenceTable &PorzdTable() const { return Table(NmeaPorzd); }
    const NmeaSentenceTable &GpgsvTable() const { return Table(NmeaGpgsv); }
    const NmeaSentenceTable &GlgsvTable() const { return Table(NmeaGlgsv); }
    const NmeaSentenceTable &GagsvTable() const { return Table(NmeaGagsv); }
    const NmeaSentenceTable &BeidouGsvTable() const { return Table(NmeaBeidouGsv); }
    const NmeaSentenceTable &QzssGsvTable() const { return Table(NmeaQzssGsv); }
    const NmeaSentenceTable &NavicGsvTable() const { return Table(NmeaNavicGsv); }

    uint32_t GgaCount() const { return Count(NmeaGga); }
    uint32_t RmcCount() const { return Count(NmeaRmc); }
    uint32_t GnsCount() const { return Count(NmeaGns); }
    uint32_t GlgsvCount() const { return Count(NmeaGlgsv); }

private:
    static constexpr int Kinds = NmeaKindEnd - NmeaOther;
    static constexpr int FieldLength = NmeaSentenceTable::FieldSize - 1;

    enum class Stage : uint8_t { Waiting, Address, Fields, AfterStar };

    // Every place a byte is stored, as one block: the fast path stores at an
    // offset into it, so the reader copies as a plain value.
    struct Storage {
        NmeaSentenceTable kept[Kinds][2]; // the kept table of each kind and its spare
        char address[NmeaSentenceTable::FieldSize];
        char afterStar[AssemblyCapacity]; // the bytes after the first "*", for the checksum
    };

    // Printable, and none of "$", ",", "*": a byte that only goes into its field.
    static constexpr auto PlainBytes = [] {
        std::array<bool, 256> plain{};
        for (int b = 0x20; b <= 0x7E; ++b)
            plain[b] = b != '$' && b != ',' && b != '*';
        return plain;
    }();
    static bool Plain(uint8_t b) { return PlainBytes[b]; }

    char *Bytes() { return reinterpret_cast<char *>(&storage_); }
    const char *Bytes() const { return reinterpret_cast<const char *>(&storage_); }
    uint32_t OffsetOf(const char *p) const { return uint32_t(p - Bytes()); }
    // The table the sentence being assembled fills.
    NmeaSentenceTable &Spare() { return storage_.kept[kind_ - NmeaOther][shown_[kind_ - NmeaOther] ^ 1]; }

    int PushSpecial(uint8_t b);
    size_t TakeRun(const uint8_t *bytes, size_t i, size_t n);
    bool CommaEndsField() const;
    void NextField();
    void Begin();
    void Store(uint8_t b);
    void Grant();
    void TrimLineEnd();
    void EndAddress(bool byComma);
    void OpenField();
    void EndField();
    void BeginAfterStar();
    int Complete();
    bool ChecksumPasses() const;

    Storage storage_;
    uint8_t shown_[Kinds] = {};
    uint32_t counts_[Kinds] = {};

    // The sentence being assembled.
    Stage stage_ = Stage::Waiting;
    uint32_t run_ = 0;     // plain bytes the fast path may still store
    uint32_t granted_ = 0; // run_ when it was last set
    uint32_t out_ = 0;     // where the next byte goes
    uint32_t fieldStart_ = 0, fieldEnd_ = 0;
    uint32_t length_ = 0;  // bytes from the "$" on, up to the last one the slow path took
    uint32_t sum_ = 0;     // exclusive-or of the bytes after the "$"
    uint32_t lineEnd_ = 0; // carriage returns since the last other byte
    int kind_ = NmeaOther;
    int fields_ = 0;       // fields ended so far
    bool wellFormed_ = false;
    bool lastWellFormed_ = false;
    bool whole_ = false;
    bool lastWhole_ = false;
};

inline int NmeaReader::PushByte(uint8_t b)
{
    if (run_ != 0 && Plain(b)) {
        --run_;
        sum_ ^= b;
        Bytes()[out_++] = char(b);
        return NmeaNothing;
    }
    if (b == ',' && CommaEndsField()) {
        NextField();
        return NmeaNothing;
    }
    return PushSpecial(b);
}

// A comma of the common case: a field ends, the next one has a slot, the
// sentence has room for more, no carriage return before it.
inline bool NmeaReader::CommaEndsField() const
{
    return stage_ == Stage::Fields && lineEnd_ == 0 && fields_ + 1 < NmeaSentenceTable::MaxFields &&
           length_ + (granted_ - run_) + 2 < AssemblyCapacity;
}

inline void NmeaReader::NextField()
{
    length_ += granted_ - run_ + 1;
    sum_ ^= ',';
    Bytes()[out_] = '\0';
    ++fields_;
    fieldStart_ += NmeaSentenceTable::FieldSize;
    out_ = fieldStart_;
    fieldEnd_ = out_ + FieldLength;
    Grant();
}

inline void NmeaReader::Grant()
{
    const uint32_t field = fieldEnd_ - out_;
    const uint32_t sentence = AssemblyCapacity - 1 - length_;
    run_ = granted_ = field < sentence ? field : sentence;
}

template <typename Handle>
void NmeaReader::Push(const uint8_t *bytes, size_t n, Handle &&handle)
{
    for (size_t i = TakeRun(bytes, 0, n); i < n; i = TakeRun(bytes, i + 1, n))
        if (const int r = PushSpecial(bytes[i]); r != NmeaNothing)
            handle(i, r);
}

// What PushByte does without a call, from bytes[i] on, the state in
// registers: plain bytes into their fields, and the commas between fields.
// The index of the first byte left to PushSpecial.
inline size_t NmeaReader::TakeRun(const uint8_t *bytes, size_t i, size_t n)
{
    char *const base = Bytes();
    uint32_t out = out_, run = run_, granted = granted_, length = length_, sum = sum_;
    uint32_t fieldStart = fieldStart_;
    int fields = fields_;
    const bool commas = stage_ == Stage::Fields && lineEnd_ == 0;
    for (; i < n; ++i) {
        const uint8_t b = bytes[i];
        if (Plain(b) && run != 0) {
            --run;
            sum ^= b;
            base[out++] = char(b);
        } else if (b == ',' && commas && fields + 1 < NmeaSentenceTable::MaxFields &&
                   length + (granted - run) + 2 < AssemblyCapacity) {
            length += granted - run + 1;
            sum ^= b;
            base[out] = '\0';
            ++fields;
            fieldStart += NmeaSentenceTable::FieldSize;
            out = fieldStart;
            const uint32_t room = AssemblyCapacity - 1 - length;
            run = granted = room < FieldLength ? room : FieldLength;
        } else {
            break;
        }
    }
    out_ = out;
    run_ = run;
    granted_ = granted;
    length_ = length;
    sum_ = sum;
    if (fields != fields_) {
        fields_ = fields;
        fieldStart_ = fieldStart;
        fieldEnd_ = fieldStart + FieldLength;
    }
    return i;
}
