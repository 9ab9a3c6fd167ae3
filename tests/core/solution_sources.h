#pragma once
// Decoders and readers filled from records and sentences, for the tests of
// the solution and of its filters.

#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "frame_encoders.h"
#include "nmea_reader.h"
#include "used_satellite_list.h"

#include <string>
#include <vector>

template <typename Decoder>
void PushAll(Decoder &decoder, const ByteStream &bytes)
{
    for (uint8_t b : bytes)
        decoder.PushByte(b);
}

// The solution status message goes before the position, as the receiver sends it.
inline void FeedBinr(BinrDecoder &decoder, const BinrPvtVector &pvt, const BinrDopAndCounts &dop,
                     uint8_t statusFlags = 0)
{
    BinrSolutionStatus status;
    status.SetStatusFlags(statusFlags);
    ByteStream bytes;
    AppendFrame(bytes, dop);
    AppendFrame(bytes, status);
    AppendFrame(bytes, pvt);
    PushAll(decoder, bytes);
}

inline void FeedBinr2(Binr2Decoder &decoder, const Binr2Pvt &pvt)
{
    ByteStream bytes;
    AppendFrame(bytes, pvt);
    PushAll(decoder, bytes);
}

// Sentences without checksum, each with its line end; the used satellites
// collected from the GSA sentences among them.
struct NmeaInput {
    NmeaReader reader;
    UsedSatelliteList used;

    void Read(const std::vector<std::string> &sentences)
    {
        for (const std::string &sentence : sentences)
            for (char c : sentence + "\r\n")
                if (reader.PushByte(uint8_t(c)) == NmeaGsa)
                    used.CollectGsa(reader.GsaTable());
    }
};
