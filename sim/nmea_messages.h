#pragma once
// The NMEA sentences of one epoch of the simulated receiver:
//   GNGGA, GNGNS (when asked for), GNRMC, one GSA per system in the solution
//   (GPGSA, GLGSA, GAGSA), PORZD, GSV per system (GPGSV with the SBAS
//   satellites, GLGSV, GAGSV).
// Satellites are numbered as the program reads them: GPS as they are, SBAS
// PRN - 87, GLONASS 64 + n, Galileo 150 + n.

#include "nmea_sentences.h"
#include "sim_epoch.h"

void AppendNmeaEpoch(NmeaText &out, const SimEpoch &epoch, bool withGns);
