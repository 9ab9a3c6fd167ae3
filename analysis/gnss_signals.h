#pragma once
// The signals that NMEA 4.10 and later name in GSV sentences: an identifier
// per system (a hexadecimal digit, the NMEA 4.11 table), a short name for
// each, and the order in which the windows show a satellite's signals.

#include <cstdint>
#include <string_view>

// The signal of a GSV cycle that names none (a sentence without the field,
// or with the field empty), and of every entry of a binary satellite list.
constexpr uint8_t UnnamedSignal = 0xFF;

// "L1", "L5", "G2", "E1", "E5a", "B1I", "B2a", ...; "" for identifier 0
// ("all signals"), UnnamedSignal and any identifier the system's table
// lacks. SBAS and "Q" satellites, listed with GPS, take GPS's names.
const char *SignalName(uint8_t system, uint8_t signal);

// The place of the signal among its system's: the named ones by band, the
// L1 band's first and then by falling frequency (NavIC's S band last), the
// others after them by identifier.
int SignalOrder(uint8_t system, uint8_t signal);

// The value of a signal identifier field: one hexadecimal digit ("0" to
// "F"), before a line end where the sentence has no checksum;
// UnnamedSignal for an empty field or anything else.
uint8_t SignalOfField(std::string_view field);
