/*
 * Generates the same kind of epoch in BINR, BINR2 and NMEA form. The two binary methods fill
 * message structures with fixed values plus small noise and encode them as frames; the NMEA method
 * decodes a BINR epoch and formats what the decoder holds. Build repeats any one of them until a
 * wanted size is reached.
 */
#pragma once
// Realistic receiver streams for benchmarks and tests: one
// epoch a second with a position, its dilutions and status, and sixteen
// satellites in view.

#include "binr_decoder.h"
#include "frame_encoders.h"
#include "nmea_sentences.h"

#include <cmath>
#include <random>

// All methods draw from the one random_, so a repeated stream needs the same seed and the same
// order of calls on a fresh object.
class EpochStreams {
public:
    explicit EpochStreams(unsigned seed = 7) : random_(seed) {}

    void AppendBinrEpoch(ByteStream &out, int epoch)
    {
        BinrDopAndCounts dop;
        dop.SetGpsUsedCount(9);
        dop.SetGlonassUsedCount(6);
        // Noise lies between -1 and 1, so this stays between 0.7 and 0.9.
        dop.SetHdop(0.8f + Noise() * 0.1f);
        dop.SetVdop(1.3f + Noise() * 0.1f);
        BinrSolutionStatus status;
        status.SetStatusFlags(0x01);
        status.SetGpsUsedMask(0x0C30A1F1);
        status.SetGlonassUsedMask(0x00C0F0);
        status.count = 2;
        status.entries[0].Number = 17;
        status.entries[1].Number = 70;
        BinrPvtVector pvt;
        pvt.SetLatitude(0.9734 + Noise() * 2e-7);
        pvt.SetLongitude(0.6551 + Noise() * 2e-7);
        pvt.SetHeight(180 + Noise() * 3);
        pvt.SetRmsError(2.5f + float(Noise()));
        // Each epoch adds 1000 ms: epoch 5 gives 345605000.
        pvt.SetTimeOfWeekMs(345600000.0L + 1000.0L * epoch);
        pvt.SetWeekNumber(2345);
        pvt.SetVelocityNorth(Noise() * 0.05);
        pvt.SetVelocityEast(Noise() * 0.05);
        pvt.SetNavStatus(0x01);
        BinrSatelliteList list;
        list.count = 16;
        // The divisions make the fourth value change every 60 epochs and the fifth every 30, while
        // the last changes with each epoch. For i = 3 at epoch 120 they are 5 + 35 = 40, 69 + 4 =
        // 73 and 30 + 3 = 33. The fourth is at most 89, which fits its int8_t.
        for (int i = 0; i < 16; ++i)
            list.entries[i] = {uint8_t(i < 9 ? 1 : 2), uint8_t(1 + i * 2), 0, int8_t(5 + (i * 11 + epoch / 60) % 85),
                               uint16_t((i * 23 + epoch / 30) % 360), uint8_t(30 + (i + epoch) % 20)};
        // The dilutions and the status must come before the position: AppendNmeaEpoch formats GGA
        // and GSA as soon as the position is decoded, from what the decoder holds by then.
        AppendFrame(out, dop);
        AppendFrame(out, status);
        AppendFrame(out, pvt);
        AppendFrame(out, list);
    }

    void AppendBinr2Epoch(ByteStream &out, int epoch)
    {
        Binr2TimeInfo time;
        time.SetTimeFlags(0x40);
        time.SetLeapSeconds(18);
        Binr2UsedSatellites used;
        used.Flags = 0x0B0B;
        used.GpsUsedMask = 0x0C30A1F1;
        used.GlonassUsedMask = 0x00C0F0;
        used.GalileoUsedMask = 0x1111;
        Binr2Pvt pvt;
        pvt.SetTimeOfWeekMs(uint32_t(345600000 + 1000 * epoch));
        pvt.SetWeekNumber(2345);
        pvt.SetLatitude(int32_t(557734000 + Noise() * 20));
        pvt.SetLongitude(int32_t(375321000 + Noise() * 20));
        pvt.SetHeight(int32_t(18000 + Noise() * 300));
        pvt.SetGeoidSeparation(1400);
        // The added 5 keeps the noise term from 0 to 10, so the value runs from 20 to 30 and never
        // goes below its base.
        pvt.SetRmsErrorA(uint16_t(20 + Noise() * 5 + 5));
        pvt.SetRmsErrorB(uint16_t(25 + Noise() * 5 + 5));
        pvt.SetVelocityNorth(int32_t(Noise() * 5));
        pvt.SetVelocityEast(int32_t(Noise() * 5));
        pvt.SetHdop(8);
        pvt.SetVdop(13);
        pvt.SetStatusFlags(0x0601);
        pvt.SetGpsUsedCount(9);
        pvt.SetGlonassUsedCount(6);
        pvt.SetGalileoUsedCount(4);
        Binr2SatelliteList list;
        list.count = 16;
        // Here the epoch goes in undivided, so all three moving values change every second. For i
        // = 3 at epoch 120 they are 50 + 450 = 500, 690 + 120 = 810 and 300 + 141 = 441.
        for (int i = 0; i < 16; ++i)
            list.entries[i] = {uint8_t(i < 9 ? 2 : 1), uint8_t(1 + i * 2), 0, uint16_t(50 + (i * 110 + epoch) % 850),
                               uint16_t((i * 230 + epoch) % 3600), uint16_t(300 + (i * 7 + epoch) % 200)};
        AppendFrame(out, time);
        AppendFrame(out, used);
        AppendFrame(out, pvt);
        AppendFrame(out, list);
    }

    // The NMEA text that the writer makes of a BINR epoch: GGA, RMC, GSA, PORZD and GSV.
    void AppendNmeaEpoch(ByteStream &out, int epoch)
    {
        ByteStream frames;
        AppendBinrEpoch(frames, epoch);
        // A new decoder for each epoch, so no message is carried over from an earlier one.
        BinrDecoder decoder;
        NmeaText text;
        for (uint8_t b : frames) {
            const int r = decoder.PushByte(b);
            if (r == BinrPvtVector::Id) {
                FormatBinrGga(text, decoder.PvtVector(), decoder.DopAndCounts());
                FormatBinrRmc(text, decoder.PvtVector());
                FormatBinrGsa(text, decoder.SolutionStatus(), decoder.PvtVector(), decoder.DopAndCounts());
                FormatBinrPorzd(text, decoder.PvtVector());
            } else if (r == BinrSatelliteList::Id) {
                FormatBinrGsv(text, decoder.SatelliteList());
            }
        }
        out.insert(out.end(), text.data(), text.data() + text.size());
    }

    // `append` points to one of the methods above, such as &EpochStreams::AppendNmeaEpoch. The
    // result ends with a whole epoch and so may be longer than `bytes`; 0 gives an empty stream.
    // The method must add something each time, or the loop would not end.
    template <typename Append>
    ByteStream Build(size_t bytes, Append append)
    {
        ByteStream out;
        // The extra 4096 bytes leave room for the last epoch to run past `bytes`.
        out.reserve(bytes + 4096);
        for (int epoch = 0; out.size() < bytes; ++epoch)
            (this->*append)(out, epoch);
        return out;
    }

private:
    double Noise() { return std::uniform_real_distribution<double>(-1, 1)(random_); }
    std::mt19937 random_;
};
