#pragma once
// Decoders of a test's own, to make solutions of frames and sentences
// without a recorder.

#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "nmea_reader.h"

struct ScratchDecoders {
    BinrDecoder binr;
    Binr2Decoder binr2;
    NmeaReader nmea;
};
