#pragma once
// The mark of a satellite in the sky view and under its bars: the letter of
// its system, as RINEX names the systems, and its number: G GPS, R GLONASS,
// E Galileo, C BeiDou, J QZSS, I NavIC, S SBAS (its PRN less 100, so PRN
// 123 is S23), and Q for BINR's "Q" satellites.

#include <QString>

#include <cstdint>

QString SatelliteMark(uint8_t system, uint8_t number);
// The number as the mark shows it.
QString SatelliteNumber(uint8_t system, uint8_t number);
// The mark's letter; an empty text for a system without one.
QString SystemLetter(uint8_t system);
