#pragma once
// The head of a caster's reply, read as its bytes come:
//   HTTP/1.x 200 OK with headers (the stream, chunked or not, or the
//   sourcetable by its content type), HTTP/1.x 401 and 404, and of version 1
//   "ICY 200 OK" (the stream; headers may follow, or the data at once) and
//   "SOURCETABLE 200 OK".
// What follows the head is the body; Push says where it begins.

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class NtripReplyKind : uint8_t {
    Incomplete,   // more bytes needed
    Stream,       // the corrections follow
    Sourcetable,  // the caster's list follows
    Unauthorized, // user or password refused
    NotFound,     // no such mountpoint
    Other,        // another status: StatusLine() says which
    Malformed,    // not a reply of a caster, or a head over Capacity
};

class NtripReplyHead {
public:
    static constexpr size_t Capacity = 8192;

    // Takes bytes until the head is complete; the count taken, after which
    // the rest of the chunk is body.
    size_t Push(const uint8_t *bytes, size_t count);

    NtripReplyKind Kind() const { return kind_; }
    bool Chunked() const { return chunked_; }
    // The first line, without its line end.
    std::string_view StatusLine() const { return {head_, statusLength_}; }

private:
    void EndStatusLine();
    void EndHeaderLine(std::string_view line);
    void Finish();

    enum class Part : uint8_t { Status, AfterIcy, Headers, Done };
    Part part_ = Part::Status;
    char head_[Capacity] = {};
    size_t size_ = 0;
    size_t statusLength_ = 0;
    size_t lineStart_ = 0;
    NtripReplyKind kind_ = NtripReplyKind::Incomplete;
    NtripReplyKind success_ = NtripReplyKind::Stream; // what a 200 means
    int status_ = 0;
    bool chunked_ = false;
};
