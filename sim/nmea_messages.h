#pragma once
// The NMEA sentences of one epoch of the simulated receiver:
//   GNGGA, GNGNS (with options.nmeaGns), GNRMC, one GSA per system in the
//   solution (GPGSA, GLGSA, GAGSA), PORZD, GSV per system (GPGSV with the
//   SBAS satellites, GLGSV, GAGSV).
// Satellites are numbered as the program reads them: GPS as they are, SBAS
// PRN - 87, GLONASS 64 + n, Galileo 150 + n.
//
// With options.nmea411, as NMEA 4.11 has it: one GNGSA per system, its
// system identifier last (1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou); two GSV
// cycles per talker (GPGSV, GLGSV, GAGSV, GBGSV), one per signal, each
// naming its signal last (GPS L1 and L5, the SBAS satellites with L1 only;
// GLONASS G1 and G2; Galileo E1 and E5a; BeiDou B1I and B2a); Galileo and
// BeiDou satellites by their own numbers.

#include "nmea_sentences.h"
#include "sim_epoch.h"

void AppendNmeaEpoch(NmeaText &out, const SimEpoch &epoch, const SimulatorOptions &options);
