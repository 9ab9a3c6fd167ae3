/*
 * Gathers bytes from a "$" up to the line feed, then judges the line as a whole. Each "$" starts
 * the line afresh, so a cut-off sentence does not spoil the next, and a full buffer stops
 * gathering until another "$".
 */
#include "nmea_sentence_framer.h"
#include "command_framing.h"
#include "hex_digit.h"

#include <cstring>

void NmeaSentenceFramer::Reset()
{
    length_ = 0;
    inSentence_ = false;
}

bool NmeaSentenceFramer::PushByte(uint8_t b)
{
    if (b == '$') {
        inSentence_ = true;
        length_ = 0;
    }
    if (!inSentence_)
        return false;
    if (b != '\n') {
        if (length_ == LineCapacity)
            inSentence_ = false;
        else
            line_[length_++] = char(b);
        return false;
    }
    inSentence_ = false;
    size_t end = length_;
    if (end > 0 && line_[end - 1] == '\r')
        --end;
    const void *star = std::memchr(line_, '*', end);
    size_t textEnd = end;
    if (star) {
        textEnd = size_t(static_cast<const char *>(star) - line_);
        // Exactly two characters must follow the "*": in "$PORST,W*hh" it is at 8, so end must be
        // 11.
        if (textEnd + 3 != end)
            return false;
        const int high = HexDigit(uint8_t(line_[textEnd + 1]));
        const int low = HexDigit(uint8_t(line_[textEnd + 2]));
        if (high < 0 || low < 0 || ((high << 4) | low) != NmeaChecksum(line_ + 1, line_ + textEnd))
            return false;
    }
    textLength_ = textEnd;
    return true;
}
