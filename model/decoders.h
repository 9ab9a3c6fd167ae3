#pragma once
// The program's one decoder of each protocol and the writer of side NMEA
// files. The windows read the decoders' records right after a message.

#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "nmea_reader.h"
#include "nmea_writer.h"

struct Decoders {
    BinrDecoder binr;
    NmeaReader nmea;
    Binr2Decoder binr2;
    NmeaWriter writer;

    // BINR, NMEA, BINR2: the order in which the recorder resets them.
    void Reset()
    {
        binr.Reset();
        nmea.Reset();
        binr2.Reset();
    }
};
