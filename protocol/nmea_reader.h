#pragma once
// Assembles NMEA 0183 sentences byte by byte, checks the optional checksum,
// splits each sentence into its fields and keeps the latest sentence of each
// kind that the windows read.

#include <cstdint>
#include <string_view>

// One sentence split into its comma-separated fields. Slot 0 is the address
// field ("GPGGA"); only the slots below `count` belong to the sentence.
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
};

class NmeaReader {
public:
    static constexpr int AssemblyCapacity = 130;

    void Reset();
    // 0, -1 (sentence dropped), or the NmeaKind of the sentence just completed.
    int PushByte(uint8_t b);
    // Whether the sentence just completed is one a receiver sends, not a
    // fragment of line noise between a "$" and a line end: an address of
    // capitals and digits, a comma, then printable characters only. (Its
    // checksum, where it has one, has passed already.)
    bool WellFormed() const;

    const NmeaSentenceTable &GgaTable() const { return gga_; }
    const NmeaSentenceTable &RmcTable() const { return rmc_; }
    const NmeaSentenceTable &GsaTable() const { return gsa_; }
    const NmeaSentenceTable &GnsTable() const { return gns_; }
    const NmeaSentenceTable &GbsTable() const { return gbs_; }
    const NmeaSentenceTable &PorzdTable() const { return porzd_; }
    const NmeaSentenceTable &GpgsvTable() const { return gpgsv_; }
    const NmeaSentenceTable &GlgsvTable() const { return glgsv_; }
    const NmeaSentenceTable &GagsvTable() const { return gagsv_; }
    const NmeaSentenceTable &BeidouGsvTable() const { return beidouGsv_; }
    const NmeaSentenceTable &QzssGsvTable() const { return qzssGsv_; }
    const NmeaSentenceTable &NavicGsvTable() const { return navicGsv_; }

    uint32_t GgaCount() const { return ggaCount_; }
    uint32_t RmcCount() const { return rmcCount_; }
    uint32_t GnsCount() const { return gnsCount_; }
    uint32_t GlgsvCount() const { return glgsvCount_; }

private:
    bool ChecksumPasses() const;
    void Split();
    int Classify();

    uint8_t buffer_[AssemblyCapacity] = {};
    uint8_t length_ = 0;
    bool inSentence_ = false;

    NmeaSentenceTable work_;
    NmeaSentenceTable gga_, rmc_, gsa_, gns_, gbs_, porzd_, gpgsv_, glgsv_, gagsv_;
    NmeaSentenceTable beidouGsv_, qzssGsv_, navicGsv_;
    uint32_t ggaCount_ = 0, rmcCount_ = 0, gnsCount_ = 0, glgsvCount_ = 0;
};
