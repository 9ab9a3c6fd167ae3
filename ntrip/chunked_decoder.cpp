/*
 * Strips the chunk framing from an HTTP body with a state machine whose state carries over between
 * calls, so the input may be split anywhere. Decode copies runs of data and passes each framing
 * byte to Step, which returns the next state; left_ first collects the size and then counts down
 * the data.
 */
#include "chunked_decoder.h"

#include "hex_digit.h"

size_t ChunkedDecoder::Decode(const uint8_t *bytes, size_t count, uint8_t *out)
{
    size_t written = 0;
    for (size_t i = 0; i < count;) {
        if (state_ == State::Data) {
            size_t n = count - i;
            if (n > left_)
                n = size_t(left_);
            // Copied forward one byte at a time because out may be bytes itself; written never
            // passes i + k.
            for (size_t k = 0; k < n; ++k)
                out[written++] = bytes[i + k];
            i += n;
            left_ -= n;
            if (left_ == 0)
                state_ = State::DataEnd;
            continue;
        }
        if (state_ == State::Done || state_ == State::Failed)
            break;
        state_ = Step(bytes[i++]);
    }
    return written;
}

ChunkedDecoder::State ChunkedDecoder::Step(uint8_t b)
{
    switch (state_) {
    case State::Size:
        if (const int digit = HexDigit(b); digit >= 0) {
            // Fifteen hex digits fill 60 bits, so the shift below cannot overflow; leading zeros
            // count too.
            if (++digits_ > 15)
                return State::Failed;
            left_ = left_ << 4 | uint64_t(digit);
            return State::Size;
        }
        if (digits_ == 0)
            return State::Failed;
        if (b == ';' || b == ' ' || b == '\t')
            return State::Extension;
        if (b == '\r')
            return State::SizeEnd;
        // "1A" has given 1, then 1 * 16 + 10 = 26 data bytes; a size of 0 leads to the trailer.
        return b == '\n' ? (left_ ? State::Data : State::Trailer) : State::Failed;
    case State::Extension:
        return b == '\n' ? (left_ ? State::Data : State::Trailer) : State::Extension;
    case State::SizeEnd:
        return b == '\n' ? (left_ ? State::Data : State::Trailer) : State::Failed;
    case State::DataEnd:
        if (b == '\r')
            return State::DataEnd;
        if (b != '\n')
            return State::Failed;
        // left_ needs no reset, since the data ran it down to 0.
        digits_ = 0;
        return State::Size;
    case State::Trailer:
        if (b == '\n') {
            const bool blank = lineLength_ == 0;
            lineLength_ = 0;
            return blank ? State::Done : State::Trailer;
        }
        if (b != '\r')
            ++lineLength_;
        return State::Trailer;
    default:
        return state_;
    }
}
