#pragma once
// A recording decoded as the program decodes it while playing: every byte
// through the decoder of its protocol, fresh for each file.

#include <cstdint>
#include <cstdio>
#include <memory>

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};
// A file open for reading or writing, closed when it goes.
using File = std::unique_ptr<FILE, FileCloser>;

// A recording read a chunk at a time. The first chunk is read before any
// output is made, so that a file that cannot be read makes none, and an
// earlier side file can be checked against it.
class RecordingChunks {
public:
    static constexpr size_t ChunkSize = 1 << 16;

    explicit RecordingChunks(FILE *in) : in_(in), chunk_(new uint8_t[ChunkSize]) {}

    // Reads the next chunk; false at the end of the file or on a read error.
    bool Next()
    {
        offset_ += size_;
        size_ = std::fread(chunk_.get(), 1, ChunkSize, in_);
        return size_ > 0;
    }
    const uint8_t *Data() const { return chunk_.get(); }
    size_t Size() const { return size_; }
    // The offset in the file of the chunk's first byte.
    uint64_t Offset() const { return offset_; }
    bool Failed() const { return std::ferror(in_) != 0; }

private:
    FILE *in_;
    std::unique_ptr<uint8_t[]> chunk_;
    size_t size_ = 0;
    uint64_t offset_ = 0;
};

// Pushes the recording from the chunk in hand to the end of the file into
// `stream` (a ReceiverInput or a ReceiverStream), and calls handle(offset,
// frame...) with the offset in the file of each byte that completed a
// frame; false on a read error.
template <typename Stream, typename Handle>
bool Decode(RecordingChunks &chunks, Stream &stream, Handle handle)
{
    do {
        const uint64_t offset = chunks.Offset();
        stream.Push(chunks.Data(), chunks.Size(),
                    [&](size_t i, const auto &...frame) { handle(offset + i, frame...); });
    } while (chunks.Next());
    return !chunks.Failed();
}
