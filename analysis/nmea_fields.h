#pragma once
// Reading the text fields of a kept NMEA sentence as the windows do: the
// leading number of a field, ddmm.mmmmm or dddmm.mmmmm as an angle, and
// where a GSA sentence keeps its values.

#include "nmea_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Field k of a kept sentence; a field the sentence does not have is empty.
std::string_view Field(const NmeaSentenceTable &table, int k);

// Characters from position `from` (counted from 1), at most `length` of them.
std::string_view Part(std::string_view text, size_t from, size_t length);

// The leading integer of a text: an optional sign, then digits; 0 when there
// are none. Saturates at the 32-bit range.
int32_t LeadingInteger(std::string_view text);

// The leading decimal number of a text: an optional sign, digits, and a point
// with a fraction; 0 when there are no digits. Correctly rounded, as the C
// library reads it.
double LeadingDecimal(std::string_view text);

// ddmm.mmmmm (latitude, two degree digits) or dddmm.mmmmm (longitude, three)
// to radians, negative when `hemisphere` is the single character
// `negativeSide`. The minutes are read from at most `minuteLength` characters.
double NmeaAngle(std::string_view field, size_t degreeDigits, std::string_view hemisphere, char negativeSide,
                 size_t minuteLength = 8);

// The fields of a GSA sentence (field 0 the address). The three dilutions
// (PDOP, HDOP, VDOP) follow the satellite fields, which start at field 3:
// twelve of them in the usual sentence of 18 fields, 24 in the 30 fields
// that some receivers (and the side file) send. NMEA 4.10 and later append
// the system identifier to the usual sentence: 19 fields.
struct GsaLayout {
    static constexpr int FirstSatellite = 3;
    int lastSatellite = 0; // below FirstSatellite when there are none
    int pdop = 0, hdop = 0, vdop = 0; // 0 when the sentence has no dilutions
    int system = 0;                    // 0 when there is no system identifier
};
GsaLayout GsaLayoutOf(const NmeaSentenceTable &gsa);
