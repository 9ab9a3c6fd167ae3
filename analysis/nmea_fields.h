#pragma once
// Reading the text fields of a kept NMEA sentence: the leading number of a
// field, strict readers that tell a damaged field from a number, and where a
// GSA sentence keeps its values.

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

// What a field gives to a strict reader below.
enum class FieldValue : uint8_t {
    Empty,     // nothing: the receiver has no value
    Malformed, // not a well-formed number of the field's layout: damaged
    Given,     // the value has been read
};

// Each reader sets `value` only when it gives Given; the numbers are
// correctly rounded, as the C library reads them.

// A signed decimal: an optional sign, digits, a point with more digits
// ("-12.5", "0.9", "7", "45.").
FieldValue ReadDecimal(std::string_view field, double &value);

// Digits alone, up to nine of them.
FieldValue ReadCount(std::string_view field, int32_t &value);

// An angle of `degreeDigits` digits of degrees, two of minutes and any number
// of decimals (latitude ddmm.mmmm, longitude dddmm.mmmm), up to `maxDegrees`,
// with its hemisphere letter: radians, negative on the `negativeSide`. Empty
// when the angle is; malformed when the hemisphere is neither letter.
FieldValue ReadNmeaAngle(std::string_view field, size_t degreeDigits, int32_t maxDegrees, std::string_view hemisphere,
                         char positiveSide, char negativeSide, double &radians);

// A time of day hhmmss with any number of decimals of the second, truncated
// to milliseconds (a second of 60 is a leap second).
FieldValue ReadTimeOfDay(std::string_view field, int32_t &msOfDay);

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
