#pragma once
// NMEA sentences formatted from the records of the binary messages. All
// sentences use the talker "GP", whatever satellite systems they describe.

#include "binr2_records.h"
#include "binr_records.h"

#include <cstddef>

// The text of one or more sentences in fixed storage. A sentence is started,
// formatted up to and including its "*", and finished with the checksum of
// the characters between "$" and "*" and a CR LF. The number conversions give
// exactly what the printf conversions named beside them give, only faster.
class NmeaText {
public:
    static constexpr size_t Capacity = 4096;

    void Clear() { size_ = 0; }
    void Start() { start_ = size_; }
    void Finish();

    void Char(char c)
    {
        if (size_ < Capacity)
            text_[size_++] = c;
    }
    void Text(std::string_view text)
    {
        const size_t n = text.size() < Capacity - size_ ? text.size() : Capacity - size_;
        for (size_t i = 0; i < n; ++i)
            text_[size_ + i] = text[i];
        size_ += n;
    }
    // "%0<width>d"; width 0 for "%d".
    void Int(long long value, int width = 0);
    // "%0<width>.<precision>f"; width 0 for "%.<precision>f".
    void Fixed(double value, int width, int precision);
    void Printf(const char *format, ...) __attribute__((format(printf, 2, 3)));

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
