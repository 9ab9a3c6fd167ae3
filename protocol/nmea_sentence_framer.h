#pragma once
// Cuts whole NMEA sentences out of a byte stream and checks their checksums,
// for a reader of a few short sentences such as a receiver's commands. (The
// program's NmeaReader, which reads a receiver's stream, fills the fields in
// the same pass instead.)
//
//   "$" text ["*" hh] [CR] LF
//
// A sentence longer than LineCapacity, with anything but two hex digits after
// its first "*", or with a checksum that does not match, is dropped; one
// without a checksum is taken as it is.

#include <cstddef>
#include <cstdint>
#include <string_view>

class NmeaSentenceFramer {
public:
    static constexpr size_t LineCapacity = 128; // from the "$" up to the line feed

    void Reset();
    // Whether this byte completes a sentence, whose text is then in Text()
    // until the next byte.
    bool PushByte(uint8_t b);
    // From the "$" up to, not including, the "*" or the line end.
    std::string_view Text() const { return {line_, textLength_}; }

private:
    char line_[LineCapacity] = {};
    size_t length_ = 0;
    size_t textLength_ = 0;
    bool inSentence_ = false;
};
