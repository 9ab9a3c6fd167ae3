#pragma once
// NMEA sentences formatted from the records of the binary messages. All
// sentences use the talker "GP", whatever satellite systems they describe.

#include "binr2_records.h"
#include "binr_records.h"

#include <cstddef>

// The text of one or more sentences in fixed storage. A sentence is started,
// formatted up to and including its "*", and finished with the checksum of
// the characters between "$" and "*" and a CR LF.
class NmeaText {
public:
    static constexpr size_t Capacity = 4096;

    void Clear() { size_ = 0; }
    void Start() { start_ = size_; }
    void Printf(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void Finish();

    const char *data() const { return text_; }
    size_t size() const { return size_; }
    std::string_view view() const { return {text_, size_}; }

private:
    char text_[Capacity + 1] = {};
    size_t size_ = 0;
    size_t start_ = 0;
};

void FormatBinrGga(NmeaText &out, const BinrPvtVector &pvt, const BinrDopAndCounts &dop);
void FormatBinrRmc(NmeaText &out, const BinrPvtVector &pvt);
void FormatBinrGsa(NmeaText &out, const BinrSolutionStatus &status, const BinrPvtVector &pvt, const BinrDopAndCounts &dop);
void FormatBinrPorzd(NmeaText &out, const BinrPvtVector &pvt);
void FormatBinrGsv(NmeaText &out, const BinrSatelliteList &list);

void FormatBinr2Gga(NmeaText &out, const Binr2Pvt &pvt, const Binr2TimeInfo &time);
void FormatBinr2Rmc(NmeaText &out, const Binr2Pvt &pvt, const Binr2TimeInfo &time);
void FormatBinr2Gsa(NmeaText &out, const Binr2UsedSatellites &used, const Binr2Pvt &pvt);
void FormatBinr2Porzd(NmeaText &out, const Binr2Pvt &pvt);
void FormatBinr2Gsv(NmeaText &out, const Binr2SatelliteList &list);
