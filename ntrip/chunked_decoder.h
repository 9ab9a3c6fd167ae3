#pragma once
// The body of a chunked HTTP reply, decoded as its bytes come:
//   size in hex [;extension] CRLF, data, CRLF ... 0 CRLF [trailers] CRLF

#include <cstddef>
#include <cstdint>

class ChunkedDecoder {
public:
    // Writes the data bytes among count bytes to out (which may be bytes:
    // the data never runs ahead of the input); their number.
    size_t Decode(const uint8_t *bytes, size_t count, uint8_t *out);

    // The last chunk and the trailers have come.
    bool Finished() const { return state_ == State::Done; }
    bool Failed() const { return state_ == State::Failed; }

private:
    enum class State : uint8_t { Size, Extension, SizeEnd, Data, DataEnd, Trailer, Done, Failed };
    State Step(uint8_t b);

    State state_ = State::Size;
    uint64_t left_ = 0;    // the size being read, then the data bytes still to come
    uint32_t digits_ = 0;
    size_t lineLength_ = 0; // of the trailer line
};
