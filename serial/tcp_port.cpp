/*
 * Turns a typed network address into a connected socket and moves bytes over it. ConnectTcp checks
 * the address, resolves it and tries each candidate. TcpPort::Open blocks on it, while
 * TcpConnector runs it on a detached thread and hands the descriptor to the callback, which then
 * owns it. TcpPort::Adopt takes a descriptor that is already connected, so a caller can connect in
 * the background and adopt the result afterwards. Sockets are non-blocking from creation, so
 * connecting and writing both wait in poll with a bound of their own.
 */
#include "tcp_port.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Accepts one to five digits without a leading zero, so "0" and "080" both fail. Port is written
// only on success.
bool ParsePortNumber(const char *text, uint16_t &port)
{
    uint32_t value = 0;
    if (*text == '\0' || *text == '0')
        return false;
    // Five digits give at most 99999, so value cannot overflow before the range check below; that
    // check is what refuses "65536".
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || c - text >= 5)
            return false;
        value = value * 10 + uint32_t(*c - '0');
    }
    if (value > 65535)
        return false;
    port = uint16_t(value);
    return true;
}

bool IsHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

// A non-blocking connect, waited for at most timeoutMs; 0 or the errno value.
int ConnectWithin(int fd, const sockaddr *address, socklen_t length, int timeoutMs)
{
    if (connect(fd, address, length) == 0)
        return 0;
    if (errno != EINPROGRESS)
        return errno;
    pollfd p = {fd, POLLOUT, 0};
    int ready;
    do {
        ready = poll(&p, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0)
        return ETIMEDOUT;
    if (ready < 0)
        return errno;
    // Poll also reports the socket writable when the connect has failed, so the outcome has to be
    // read from SO_ERROR, where 0 means connected.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return errno;
    return error;
}

PortResult ConnectResult(int error)
{
    switch (error) {
    case ECONNREFUSED:
        return PortResult::Refused;
    case ETIMEDOUT:
        return PortResult::TimedOut;
    // An unreachable network or host shares the result of a failed lookup, since
    // ConnectionFailureText words both as "cannot be reached".
    case ENETUNREACH:
    case EHOSTUNREACH:
        return PortResult::UnknownHost;
    default:
        return MapErrno(error);
    }
}

} // namespace

// Null is accepted and gives false. The 6 is the length of the prefix, and ParseTcpAddress skips
// the same number of characters.
bool IsTcpAddress(const char *text) { return text && std::strncmp(text, TcpAddressPrefix, 6) == 0; }

bool ParseTcpAddress(const char *text, TcpAddress &address)
{
    if (!IsTcpAddress(text))
        return false;
    const char *host = text + 6;
    const char *colon = nullptr;
    std::string name;
    // An IPv6 address holds colons itself, so the brackets are needed to tell where the port
    // begins.
    if (*host == '[') {
        const char *close = std::strchr(host, ']');
        if (!close || close[1] != ':' || close == host + 1)
            return false;
        for (const char *c = host + 1; c < close; ++c)
            if (!(std::strchr("0123456789abcdefABCDEF:.", *c)))
                return false;
        name.assign(host + 1, close);
        colon = close + 1;
    } else {
        // The last colon splits off the port. Any earlier colon stays in the host part and is
        // refused there, so an IPv6 address without brackets fails.
        colon = std::strrchr(host, ':');
        if (!colon || colon == host)
            return false;
        for (const char *c = host; c < colon; ++c)
            if (!IsHostCharacter(*c))
                return false;
        name.assign(host, colon);
    }
    if (name.size() > 253 || !ParsePortNumber(colon + 1, address.port))
        return false;
    address.host = std::move(name);
    return true;
}

std::string HostAndPortText(const TcpAddress &address)
{
    // ParseTcpAddress lets a colon into the host only from the bracketed form, so a colon is
    // enough to recognise IPv6.
    const bool v6 = address.host.find(':') != std::string::npos;
    return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

const char *ConnectionFailureText(PortResult result)
{
    switch (result) {
    case PortResult::Refused:
        return "refused the connection";
    case PortResult::UnknownHost:
        return "cannot be reached";
    case PortResult::TimedOut:
        return "does not answer";
    default:
        return nullptr;
    }
}

TcpPort::~TcpPort() { Close(); }

PortResult ConnectTcp(const char *text, int *connected)
{
    *connected = -1;
    TcpAddress address;
    if (!ParseTcpAddress(text, address))
        return PortResult::InvalidName;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
    addrinfo *found = nullptr;
    const std::string service = std::to_string(address.port);
    const int lookup = getaddrinfo(address.host.c_str(), service.c_str(), &hints, &found);
    // With EAI_SYSTEM the cause is in errno; any other lookup error counts as an unknown host.
    if (lookup != 0)
        return lookup == EAI_SYSTEM ? MapErrno(errno) : PortResult::UnknownHost;

    // Each failed candidate overwrites the result, so when none connects the caller learns the
    // reason of the last one tried.
    PortResult result = PortResult::UnknownHost;
    int fd = -1;
    for (const addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        const int s = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) {
            result = MapErrno(errno);
            continue;
        }
        const int error = ConnectWithin(s, a->ai_addr, a->ai_addrlen, TcpConnectTimeoutMs);
        if (error != 0) {
            result = ConnectResult(error);
            close(s);
            continue;
        }
        fd = s;
    }
    freeaddrinfo(found);
    if (fd < 0)
        return result;
    // Commands are short and rare: each goes out at once.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    *connected = fd;
    return PortResult::Ok;
}

// Shared by the connector and its thread, so it outlives a connector destroyed while the connect
// is still under way.
struct TcpConnector::State {
    std::mutex mutex;
    Done done; // empty once cancelled
};

TcpConnector::TcpConnector(const std::string &address, Done done) : state_(std::make_shared<State>())
{
    state_->done = std::move(done);
    // Captures copies of the state pointer and the address and not the connector itself, which may
    // be gone when the connect ends.
    auto connect = [state = state_, address] {
        int fd = -1;
        const PortResult result = ConnectTcp(address.c_str(), &fd);
        // The mutex is held during the callback, which makes Cancel wait for a call under way. For
        // the same reason the callback must not call Cancel or destroy the connector: the mutex is
        // not recursive.
        std::lock_guard lock(state->mutex);
        if (state->done)
            state->done(result, fd);
        else if (fd >= 0)
            close(fd);
    };
    try {
        // Detached: a lookup or a connect may take seconds, and nobody waits for it.
        std::thread(connect).detach();
    } catch (const std::system_error &) {
        // When no thread can be started, the callback runs on the caller's thread, before the
        // constructor returns.
        std::lock_guard lock(state_->mutex);
        state_->done(PortResult::Failed, -1);
    }
}

void TcpConnector::Cancel()
{
    std::lock_guard lock(state_->mutex);
    state_->done = nullptr;
}

PortResult TcpPort::Open(const char *text, std::shared_ptr<ReadThreadSink> sink)
{
    Close();
    int fd = -1;
    const PortResult result = ConnectTcp(text, &fd);
    return result == PortResult::Ok ? Adopt(fd, std::move(sink)) : result;
}

PortResult TcpPort::Adopt(int fd, std::shared_ptr<ReadThreadSink> sink)
{
    // The old connection goes before the new descriptor is stored, so fd must not be the socket
    // this port already holds.
    Close();
    fd_ = fd;
    if (sink) {
        PortResult result = PortResult::Ok;
        reader_ = ReadThread::Start(fd_, std::move(sink), &result);
        if (!reader_) {
            Close();
            return result;
        }
    }
    return PortResult::Ok;
}

void TcpPort::Close()
{
    // The reader has to end before the descriptor is closed; otherwise its number could be reused
    // while the thread still reads from it. A second Close finds nothing to do.
    reader_.reset(); // stopped and joined: it touches the socket no more
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

// On failure *written still tells how many bytes the socket took, so a caller can see a partial
// write.
PortResult TcpPort::Write(const uint8_t *bytes, size_t count, size_t *written, int waitMs)
{
    *written = 0;
    if (fd_ < 0)
        return PortResult::NotOpen;
    if (count > SerialPort::WriteCapacity)
        return PortResult::InvalidArgument;
    int waitedMs = 0;
    while (*written < count) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error code; without it SIGPIPE
        // would by default end the process.
        const ssize_t n = send(fd_, bytes + *written, count - *written, MSG_NOSIGNAL);
        if (n > 0) {
            *written += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return errno == ECONNRESET ? PortResult::Lost : MapErrno(errno);
        // The wait is counted in steps of 10 ms over the whole call and does not restart after
        // progress. With waitMs 25 there are three waits, at 0, 10 and 20, and the count of 30
        // then ends the call; with waitMs 0 a full buffer fails at once.
        if (waitedMs >= waitMs)
            return PortResult::TimedOut;
        pollfd p = {fd_, POLLOUT, 0};
        poll(&p, 1, 10);
        waitedMs += 10;
    }
    return PortResult::Ok;
}
