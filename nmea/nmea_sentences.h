#pragma once
// NMEA sentences formatted from the records of the binary messages. All
// sentences use the talker "GP", whatever satellite systems they describe.
// And the NMEA reader's sentences, written anew from their fields.

#include "binr2_records.h"
#include "binr_records.h"
#include "nmea_reader.h"

#include <cstddef>
#include <string_view>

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
    // A literal, copied in one piece of known size.
    template <size_t N>
    void Text(const char (&literal)[N])
    {
        if (Capacity - size_ >= N - 1) {
            __builtin_memcpy(text_ + size_, literal, N - 1);
            size_ += N - 1;
        } else {
            Text(std::string_view(literal, N - 1));
        }
    }
    // "%0<width>d"; width 0 for "%d".
    void Int(long long value, int width = 0)
    {
        // Satellite numbers, angles, counts and clock fields: up to three
        // digits, written in place.
        if (value >= 0 && value < 1000 && width <= 3 && Capacity - size_ >= 3) {
            const unsigned v = unsigned(value);
            if (v >= 100 || width == 3) {
                text_[size_++] = char('0' + v / 100);
                Pair(v % 100);
            } else if (v >= 10 || width == 2) {
                Pair(v);
            } else {
                text_[size_++] = char('0' + v);
            }
            return;
        }
        WideInt(value, width);
    }
    // "%0<width>.<precision>f"; width 0 for "%.<precision>f".
    void Fixed(double value, int width, int precision);
    void Printf(const char *format, ...) __attribute__((format(printf, 2, 3)));

    const char *data() const { return text_; }
    size_t size() const { return size_; }
    std::string_view view() const { return {text_, size_}; }

    // ",%02d,%02d,%03d,%02d": a satellite of a GSV sentence.
    void GsvEntry(int number, int elevation, int azimuth, int snr)
    {
        if (unsigned(number) < 100 && unsigned(elevation) < 100 && unsigned(azimuth) < 1000 && unsigned(snr) < 100 &&
            Capacity - size_ >= 13) {
            char *p = text_ + size_;
            p[0] = ',';
            __builtin_memcpy(p + 1, DigitPairs + 2 * number, 2);
            p[3] = ',';
            __builtin_memcpy(p + 4, DigitPairs + 2 * elevation, 2);
            p[6] = ',';
            p[7] = char('0' + azimuth / 100);
            __builtin_memcpy(p + 8, DigitPairs + 2 * (azimuth % 100), 2);
            p[10] = ',';
            __builtin_memcpy(p + 11, DigitPairs + 2 * snr, 2);
            size_ += 13;
            return;
        }
        Char(',');
        Int(number, 2);
        Char(',');
        Int(elevation, 2);
        Char(',');
        Int(azimuth, 3);
        Char(',');
        Int(snr, 2);
    }

    // "00" to "99", the two digits of each number below 100 in turn.
    static constexpr char DigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                         "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                         "8081828384858687888990919293949596979899";

private:
    void WideInt(long long value, int width);
    // Two digits of a number below 100; the caller has checked the room.
    void Pair(unsigned v)
    {
        text_[size_] = DigitPairs[2 * v];
        text_[size_ + 1] = DigitPairs[2 * v + 1];
        size_ += 2;
    }

    char text_[Capacity + 1] = {};
    size_t size_ = 0;
    size_t start_ = 0;
};

// A sentence as the reader took it into its fields, written anew with its
// checksum and CR LF.
void FormatTableSentence(NmeaText &out, const NmeaSentenceTable &table);

void FormatBinrGga(NmeaText &out, const BinrPvtVector &pvt, const BinrDopAndCounts &dop);
void FormatBinrRmc(NmeaText &out, const BinrPvtVector &pvt);
void FormatBinrGsa(NmeaText &out, const BinrSolutionStatus &status, const BinrPvtVector &pvt, const BinrDopAndCounts &dop);
void FormatBinrPorzd(NmeaText &out, const BinrPvtVector &pvt);
void FormatBinrGsv(NmeaText &out, const BinrSatelliteList &list);
// The sentences of a position message in order: GGA, RMC, GSA and PORZD.
void FormatBinrPosition(NmeaText &out, const BinrPvtVector &pvt, const BinrDopAndCounts &dop,
                        const BinrSolutionStatus &status);

void FormatBinr2Gga(NmeaText &out, const Binr2Pvt &pvt, const Binr2TimeInfo &time);
void FormatBinr2Rmc(NmeaText &out, const Binr2Pvt &pvt, const Binr2TimeInfo &time);
void FormatBinr2Gsa(NmeaText &out, const Binr2UsedSatellites &used, const Binr2Pvt &pvt);
void FormatBinr2Porzd(NmeaText &out, const Binr2Pvt &pvt);
void FormatBinr2Gsv(NmeaText &out, const Binr2SatelliteList &list);
void FormatBinr2Position(NmeaText &out, const Binr2Pvt &pvt, const Binr2TimeInfo &time,
                         const Binr2UsedSatellites &used);
