#pragma once
// The GGA sentence that tells a caster where the receiver is, made from the
// frame just decoded when it carries a valid position: the receiver's own
// GGA for NMEA, the side file's conversion for BINR and BINR2.

#include "nmea_sentences.h"
#include "receiver_input.h"

// Whether out now holds such a sentence (with its line end).
bool MakeGga(const ReceiverInput &input, const InputFrame &frame, NmeaText &out);
