/*
 * Runs one NTRIP exchange over a TCP socket and hands out the body of the reply. Open resets the
 * state, connects, sends the request and feeds received bytes to head_ until the kind of reply is
 * known; body bytes that came along go into pending_. Read empties pending_ before it touches the
 * socket, and passes bytes through chunks_ when the head announced chunks. ReadAll repeats Read
 * until the body ends. Open must have succeeded before Read or ReadAll is called.
 */
#include "ntrip_connection.h"

#include "ntrip_request.h"
#include "tcp_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// The network texts of a port's address, or a plain one.
std::string NetworkFailureText(const std::string &where, PortResult result)
{
    // ConnectionFailureText may give null, which must not be added to a std::string, so a plain
    // text takes its place.
    const char *text = ConnectionFailureText(result);
    return "NTRIP: " + where + " " + (text ? text : "does not connect");
}

// The connector's outcome, told through a pipe that the wait watches.
struct Connected {
    // Guards done, result and fd, which the connector's callback writes and Connect reads.
    std::mutex mutex;
    bool done = false;
    PortResult result = PortResult::Failed;
    // Owned here until Connect takes it with std::exchange; a socket that arrives after a stop is
    // closed by the destructor.
    int fd = -1;
    int pipe[2] = {-1, -1};
    ~Connected()
    {
        if (fd >= 0)
            ::close(fd);
        for (int end : pipe)
            if (end >= 0)
                ::close(end);
    }
};

} // namespace

void NtripConnection::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // The -1 lets Close run again, from Open or the destructor, without closing a number that may
    // by then belong to another descriptor.
    fd_ = -1;
}

// A stop wins over socket events seen in the same poll and sets the failure text here. A timeout
// just sets timedOut, so the caller chooses its text. cancelFd_ is not read, so this class leaves
// it readable for later waits.
bool NtripConnection::Wait(short events, int timeoutMs, bool &timedOut)
{
    timedOut = false;
    pollfd fds[2] = {{fd_, events, 0}, {cancelFd_, POLLIN, 0}};
    int ready;
    do {
        ready = ::poll(fds, cancelFd_ >= 0 ? 2 : 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (cancelFd_ >= 0 && (fds[1].revents & POLLIN)) {
        cancelled_ = true;
        failure_ = "NTRIP: stopped";
        return false;
    }
    timedOut = ready == 0;
    // Also true when poll reports just an error or a hang-up; the recv or send that follows then
    // finds out.
    return ready > 0;
}

bool NtripConnection::Connect(const NtripUrl &url)
{
    // Shared with the callback, which holds its own reference: mutex and pipe stay valid for it
    // even when Connect has already returned after a stop.
    auto connected = std::make_shared<Connected>();
    // The pipe does not block, so the callback's write under the mutex cannot hang.
    if (::pipe2(connected->pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        failure_ = "NTRIP: " + std::string(std::strerror(errno));
        return false;
    }
    TcpConnector connector(TcpAddressOf(url), [connected](PortResult result, int fd) {
        const std::lock_guard<std::mutex> lock(connected->mutex);
        connected->result = result;
        connected->fd = fd;
        connected->done = true;
        const char one = 1;
        [[maybe_unused]] const ssize_t n = ::write(connected->pipe[1], &one, 1);
    });
    pollfd fds[2] = {{connected->pipe[0], POLLIN, 0}, {cancelFd_, POLLIN, 0}};
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(connected->mutex);
            // Looked at before each poll, so an outcome already there needs no wait. The byte in
            // the pipe just wakes the poll; nobody reads it, since the next look at done returns.
            if (connected->done) {
                if (connected->result != PortResult::Ok) {
                    failure_ = NetworkFailureText(HostAndPort(url), connected->result);
                    return false;
                }
                // Ownership of the socket moves to fd_; the -1 left behind keeps ~Connected from
                // closing it.
                fd_ = std::exchange(connected->fd, -1);
                return true;
            }
        }
        if (::poll(fds, cancelFd_ >= 0 ? 2 : 1, -1) > 0 && cancelFd_ >= 0 && (fds[1].revents & POLLIN)) {
            connector.Cancel();
            cancelled_ = true;
            failure_ = "NTRIP: stopped";
            return false;
        }
    }
}

bool NtripConnection::Open(const NtripUrl &url, std::string_view version)
{
    // Clears what an earlier Open left, so the object can be used again; old pending_ bytes would
    // otherwise be handed out as the new body.
    Close();
    head_ = NtripReplyHead();
    chunks_ = ChunkedDecoder();
    pending_.clear();
    failure_.clear();
    cancelled_ = false;
    if (!Connect(url) || !Send(NtripRequest(url, version)))
        return false;

    // One deadline for the whole head: a caster that sends a byte a second still runs out of time,
    // as each turn waits just for what is left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(HeadTimeoutMs);
    uint8_t buffer[4096];
    while (head_.Kind() == NtripReplyKind::Incomplete) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        bool timedOut = false;
        if (left.count() <= 0 || !Wait(POLLIN, int(left.count()), timedOut)) {
            // For a stop, Wait has already written the text.
            if (!cancelled_)
                failure_ = "NTRIP: " + HostAndPort(url) + " sent no reply";
            return false;
        }
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0) {
            failure_ = "NTRIP: the caster closed the connection";
            return false;
        }
        const size_t taken = head_.Push(buffer, size_t(n));
        // Stays empty while the head is incomplete, as Push then takes everything. If a recv of
        // 300 bytes ends the head after 120, the other 180 are kept for Read.
        pending_.assign(buffer + taken, buffer + n);
    }
    // Refusals such as Unauthorized or NotFound still count as opened; the caller must look at
    // Kind().
    if (head_.Kind() == NtripReplyKind::Malformed) {
        failure_ = "NTRIP: " + HostAndPort(url) + " is no caster";
        return false;
    }
    return true;
}

bool NtripConnection::Send(std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE, which by
        // default ends the process. After a short send the loop goes on with the rest.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(size_t(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            failure_ = "NTRIP: the connection was lost";
            return false;
        }
        // Reached when the socket has no room or a signal broke in. The timeout starts anew for
        // each wait, so it limits a standstill, not the whole transfer.
        bool timedOut = false;
        if (!Wait(POLLOUT, HeadTimeoutMs, timedOut)) {
            if (timedOut)
                failure_ = "NTRIP: the caster takes nothing";
            return false;
        }
    }
    return true;
}

long NtripConnection::Read(uint8_t *buffer, int timeoutMs)
{
    size_t n = 0;
    if (!pending_.empty()) {
        // At most 4096 bytes, the size of Open's receive buffer, so they fit a buffer of
        // ReadCapacity.
        n = pending_.size();
        std::memcpy(buffer, pending_.data(), n);
        pending_.clear();
    } else {
        // After the last chunk the caster may keep the connection open, so no wait is started for
        // more.
        if (chunks_.Finished())
            return Closed;
        bool timedOut = false;
        if (!Wait(POLLIN, timeoutMs, timedOut))
            return cancelled_ ? Cancelled : timedOut ? NoData : Closed;
        const ssize_t got = ::recv(fd_, buffer, ReadCapacity, 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return NoData;
        if (got < 0) {
            failure_ = "NTRIP: the connection was lost";
            return Failed;
        }
        if (got == 0)
            return Closed;
        n = size_t(got);
    }
    if (!head_.Chunked())
        return long(n);
    // Decodes in place: the buffer is both source and target, so the raw bytes are not kept.
    const size_t data = chunks_.Decode(buffer, n, buffer);
    if (chunks_.Failed()) {
        failure_ = "NTRIP: the caster's chunks are broken";
        return Failed;
    }
    // Data that came with the last chunk goes out first; the next call finds the decoder finished
    // and returns Closed.
    return data == 0 && chunks_.Finished() ? Closed : long(data);
}

// Appends to body without clearing it, so what it already holds counts towards maxSize.
bool NtripConnection::ReadAll(std::string &body, size_t maxSize)
{
    std::vector<uint8_t> buffer(ReadCapacity);
    for (;;) {
        const long n = Read(buffer.data(), HeadTimeoutMs);
        if (n == Closed)
            return true;
        if (n == NoData) {
            failure_ = "NTRIP: the caster stopped sending";
            return false;
        }
        // Read or Wait has already set the text for these outcomes.
        if (n < 0)
            return false;
        // ENDSOURCETABLE has 14 characters, so a word split between two reads has at most 13 in
        // the older part. With 100 bytes held the search starts at 84, not at the beginning again.
        const size_t searchFrom = body.size() < 16 ? 0 : body.size() - 16;
        body.append(reinterpret_cast<const char *>(buffer.data()), size_t(n));
        if (body.size() > maxSize) {
            failure_ = "NTRIP: the sourcetable is too long";
            return false;
        }
        if (body.find("ENDSOURCETABLE", searchFrom) != std::string::npos)
            return true;
    }
}
