#pragma once
// What the codes inside the program's commands mean to the simulated receiver.

#include "receiver_protocol.h"

#include <cstdint>

// The SimSystem bits of the NMEA and BINR system code: 0 GPS and GLONASS,
// 1 GPS, 2 GLONASS, plus 10 with SBAS. Galileo and BeiDou are not part of
// the code and stay as they are in current.
uint8_t SystemsOfCode(int code, uint8_t current);

// The protocol a BinrProtocolCode names; false, leaving protocol, for any
// other code.
bool ProtocolOfBinrCode(uint8_t code, Protocol &protocol);
uint8_t BinrCodeOf(Protocol protocol);
