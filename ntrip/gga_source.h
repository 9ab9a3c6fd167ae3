#pragma once
// The GGA sentence that tells a caster where the receiver is, made from the
// decoder's records of the latest position, right after a solution was
// decoded: the receiver's own GGA for NMEA, the side file's conversion for
// BINR and BINR2.

#include "nmea_sentences.h"
#include "receiver_input.h"

// Whether out now holds such a sentence (with its line end): not when the
// position is not valid.
bool MakeGga(const ReceiverInput &input, NmeaText &out);
