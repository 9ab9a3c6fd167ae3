#pragma once
// What can happen to the receiver's output on its way to the program: faults
// the simulator is told to make, and the noise a port at another line rate
// makes of it.

#include "frame_encoders.h"
#include "simulator_options.h"

#include <random>

// Damages one whole message (a frame, or an NMEA sentence with its line end)
// in place, as the fault says; Silence leaves it empty.
void DamageMessage(SimProtocol protocol, SimFault fault, ByteStream &message, std::mt19937 &random);

// The bytes a port at programRate receives of count bytes sent at sentRate:
// about as many bytes as fit into the same time, random, and never a byte that
// starts a frame or ends a sentence, so that noise is never taken for a reply.
void AppendLineNoise(ByteStream &out, size_t count, uint32_t sentRate, uint32_t programRate, std::mt19937 &random);
