#include "nmea_server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <system_error>

// Each queue has one writer, Send, and one reader, the server's thread:
// `written` and `taken` count the bytes each has handled, so neither waits
// for the other. Only the thread adds or removes clients.
struct NmeaServer::Client {
    int fd = -1;
    std::unique_ptr<char[]> queue = std::make_unique<char[]>(QueueCapacity); // a ring
    std::atomic<uint64_t> written{0};
    std::atomic<uint64_t> taken{0};
    std::atomic<bool> overflowed{false}; // a piece did not fit: the client goes
    // The thread's own.
    bool midSentence = false; // the socket took part of a sentence only
    // Set while an overflowed client is given the rest of its sentence, up to `end`.
    std::optional<std::chrono::steady_clock::time_point> closingBy;
    uint64_t end = UINT64_MAX;

    uint64_t Waiting() const { return written.load() - taken.load(std::memory_order_relaxed); }
};

bool ParseServeAddress(const char *text, TcpAddress &address)
{
    if (!text || *text == '\0')
        return false;
    const bool portOnly = std::strspn(text, "0123456789") == std::strlen(text);
    const std::string host = portOnly ? std::string(ServeDefaultHost) + ":" : std::string();
    return ParseTcpAddress((std::string(TcpAddressPrefix) + host + text).c_str(), address);
}

namespace {

// A listening socket on the address's first usable form; the fd, or -errno
// (-EADDRNOTAVAIL with *lookup set when the name does not resolve).
int Listen(const TcpAddress &address, int backlog, int *lookup)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const std::string service = std::to_string(address.port);
    *lookup = getaddrinfo(address.host.c_str(), service.c_str(), &hints, &found);
    if (*lookup != 0)
        return -EADDRNOTAVAIL;
    int result = -EADDRNOTAVAIL;
    for (const addrinfo *a = found; a && result < 0; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            result = -errno;
            continue;
        }
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, backlog) != 0) {
            result = -errno;
            close(fd);
            continue;
        }
        result = fd;
    }
    freeaddrinfo(found);
    return result;
}

uint16_t BoundPort(int fd)
{
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &length) != 0)
        return 0;
    if (bound.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(bound).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in &>(bound).sin_port);
}

} // namespace

NmeaServer::NmeaServer() = default;
NmeaServer::~NmeaServer() { Stop(); }

std::string NmeaServer::Start(const TcpAddress &address)
{
    Stop();
    const std::string failure = "Cannot serve NMEA on " + HostAndPortText(address) + ": ";
    int lookup = 0;
    const int fd = Listen(address, Backlog, &lookup);
    if (fd < 0)
        return failure + (lookup != 0 ? gai_strerror(lookup) : std::strerror(-fd));
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        const int error = errno;
        close(fd);
        return failure + std::strerror(error);
    }
    listenFd_ = fd;
    port_ = BoundPort(fd);
    stopping_ = false;
    dropped_ = 0;
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error &e) {
        Stop();
        return failure + e.what();
    }
    return {};
}

void NmeaServer::Stop()
{
    if (thread_.joinable()) {
        stopping_ = true;
        Wake();
        thread_.join();
    }
    while (!clientList_.empty())
        Drop(clientList_.size() - 1, false);
    for (int *fd : {&listenFd_, &wakeFd_}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    port_ = 0;
}

void NmeaServer::Send(const char *text, size_t size)
{
    if (size == 0 || size > QueueCapacity || clients_.load(std::memory_order_relaxed) == 0)
        return;
    bool wake = false;
    {
        std::lock_guard lock(mutex_); // against a client being added or removed only
        for (const std::unique_ptr<Client> &client : clientList_) {
            Client &c = *client;
            if (c.overflowed.load(std::memory_order_relaxed))
                continue;
            const uint64_t written = c.written.load(std::memory_order_relaxed);
            const uint64_t taken = c.taken.load(std::memory_order_acquire);
            if (QueueCapacity - (written - taken) < size) {
                c.overflowed.store(true, std::memory_order_release);
                wake = true;
                continue;
            }
            const size_t tail = written % QueueCapacity;
            const size_t first = std::min(size, QueueCapacity - tail);
            std::memcpy(c.queue.get() + tail, text, first);
            std::memcpy(c.queue.get(), text + first, size - first);
            // Sequentially consistent with the thread's giving back of room
            // and its look at what waits: either it sees this text, or this
            // sees that it had taken all before, and wakes it.
            c.written.store(written + size);
            wake = wake || c.taken.load() == written;
        }
    }
    if (wake)
        Wake();
}

void NmeaServer::Wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
}

// Only this thread adds or removes clients, under the lock that Send holds
// while it goes through them; it reads the list without it.
void NmeaServer::Run()
{
    std::vector<pollfd> polled;
    while (!stopping_) {
        polled.assign({{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}});
        for (const std::unique_ptr<Client> &c : clientList_)
            polled.push_back({c->fd, short(POLLIN | (c->Waiting() > 0 ? POLLOUT : 0)), 0});
        if (poll(polled.data(), polled.size(), PollTimeoutMs()) < 0 && errno != EINTR)
            break;
        if (polled[0].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] const ssize_t n = read(wakeFd_, &count, sizeof count);
        }
        // Backwards, so that a drop moves no client still to be handled.
        for (size_t i = clientList_.size(); i-- > 0;) {
            Client &c = *clientList_[i];
            const short events = polled[i + 2].revents;
            bool keep = !(events & (POLLERR | POLLNVAL));
            if (keep && (events & (POLLIN | POLLHUP))) {
                char ignored[512]; // clients have nothing to say; an end of file is a hang-up
                const ssize_t n = recv(c.fd, ignored, sizeof ignored, MSG_DONTWAIT);
                keep = n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
            }
            const bool overflowed = c.overflowed.load(std::memory_order_acquire);
            if (keep && overflowed)
                keep = FinishSentence(c);
            if (keep)
                keep = Flush(c);
            if (keep && overflowed)
                keep = FinishSentence(c);
            if (!keep)
                Drop(i, true);
        }
        if (polled[1].revents & POLLIN)
            Accept();
    }
}

// An overflowed client gets the rest of the sentence its socket took in
// part, for at most CloseGraceMs, and nothing after it; false when it is
// to go now.
bool NmeaServer::FinishSentence(Client &c)
{
    const auto now = std::chrono::steady_clock::now();
    if (!c.closingBy) {
        if (!c.midSentence)
            return false;
        const uint64_t written = c.written.load(std::memory_order_acquire); // Send writes no more
        c.end = c.taken.load(std::memory_order_relaxed);
        while (c.end < written && c.queue[c.end % QueueCapacity] != '\n')
            ++c.end;
        c.end = std::min(c.end + 1, written);
        c.closingBy = now + std::chrono::milliseconds(CloseGraceMs);
    }
    return c.midSentence && now < *c.closingBy;
}

// Until the next grace of a closing client ends; -1 (none) when no client is closing.
int NmeaServer::PollTimeoutMs()
{
    std::optional<std::chrono::steady_clock::time_point> first;
    for (const std::unique_ptr<Client> &c : clientList_)
        if (c->closingBy && (!first || *c->closingBy < *first))
            first = c->closingBy;
    if (!first)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*first - std::chrono::steady_clock::now());
    return int(std::max<int64_t>(0, left.count()));
}

void NmeaServer::Accept()
{
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // A fixed send buffer: what a client may have unread stays bounded.
        const int sendBuffer = SocketBuffer;
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        auto client = std::make_unique<Client>();
        client->fd = fd;
        std::lock_guard lock(mutex_);
        clientList_.push_back(std::move(client));
        clients_.fetch_add(1, std::memory_order_relaxed);
    }
}

bool NmeaServer::Flush(Client &c)
{
    const uint64_t limit = std::min(c.written.load(std::memory_order_acquire), c.end);
    uint64_t taken = c.taken.load(std::memory_order_relaxed);
    while (taken < limit) {
        const size_t at = taken % QueueCapacity;
        const size_t piece = size_t(std::min<uint64_t>(limit - taken, QueueCapacity - at));
        const ssize_t n = send(c.fd, c.queue.get() + at, piece, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0)
            return n == 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        taken += uint64_t(n);
        // Read before the room is given back to Send.
        c.midSentence = c.queue[(taken - 1) % QueueCapacity] != '\n';
        c.taken.store(taken);
    }
    return true;
}

void NmeaServer::Drop(size_t index, bool counted)
{
    std::unique_ptr<Client> client;
    {
        std::lock_guard lock(mutex_);
        client = std::move(clientList_[index]);
        clientList_.erase(clientList_.begin() + std::ptrdiff_t(index));
    }
    close(client->fd);
    clients_.fetch_sub(1, std::memory_order_relaxed);
    if (counted)
        dropped_.fetch_add(1, std::memory_order_relaxed);
}
