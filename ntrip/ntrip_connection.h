#pragma once
// One request to a caster on a socket of its own: connect, ask, read the
// reply's head, then the body (taken out of its chunks when it comes in
// them). Every wait also watches cancelFd: once it is readable, the wait
// gives up at once, so a thread blocked here is stopped without delay.

#include "chunked_decoder.h"
#include "ntrip_reply.h"
#include "ntrip_url.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class NtripConnection {
public:
    static constexpr int HeadTimeoutMs = 10000;
    static constexpr size_t ReadCapacity = 16384;

    // Read's outcomes besides a count of body bytes.
    static constexpr long NoData = 0; // within the time given
    static constexpr long Closed = -1;
    static constexpr long Failed = -2;
    static constexpr long Cancelled = -3;

    explicit NtripConnection(int cancelFd = -1) : cancelFd_(cancelFd) {}
    ~NtripConnection() { Close(); }
    NtripConnection(const NtripConnection &) = delete;
    NtripConnection &operator=(const NtripConnection &) = delete;

    // Connects, sends the request for url.mount and reads the head; false
    // with Failure() when no head came (Cancelled() tells a stop apart).
    bool Open(const NtripUrl &url, std::string_view version);
    void Close();

    NtripReplyKind Kind() const { return head_.Kind(); }
    std::string_view StatusLine() const { return head_.StatusLine(); }
    // Body bytes into buffer (up to ReadCapacity), waiting at most timeoutMs.
    long Read(uint8_t *buffer, int timeoutMs);
    // The whole body until the caster closes (or ends its chunks), at most
    // maxSize bytes; false on a failure.
    bool ReadAll(std::string &body, size_t maxSize);
    bool Send(std::string_view bytes);

    const std::string &Failure() const { return failure_; }
    bool WasCancelled() const { return cancelled_; }

private:
    // Waits for events on the socket; false when cancelled or out of time.
    bool Wait(short events, int timeoutMs, bool &timedOut);
    bool Connect(const NtripUrl &url);

    int cancelFd_;
    int fd_ = -1;
    NtripReplyHead head_;
    ChunkedDecoder chunks_;
    std::vector<uint8_t> pending_; // body bytes that came with the head
    std::string failure_;
    bool cancelled_ = false;
};
