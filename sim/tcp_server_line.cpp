/*
 * Holds one listening socket on the loopback address and at most one client socket, both
 * non-blocking. Open has to succeed before Accept can take a client, and Read and Write then work
 * on that client until Drop or Close ends it. A descriptor of -1 means none, so Close and Drop may
 * be repeated, and Open starts with Close so that it can be called again.
 */
#include "tcp_server_line.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

TcpServerLine::~TcpServerLine() { Close(); }

int TcpServerLine::Open(uint16_t port)
{
    Close();
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -errno;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname overwrites the address with the bound one, so for port 0 the text below shows
    // the port the kernel picked.
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        // Saved first, as close may change errno.
        const int error = errno;
        ::close(fd);
        return -error;
    }
    listenFd_ = fd;
    std::snprintf(address_, sizeof address_, "tcp://127.0.0.1:%u", unsigned(ntohs(address.sin_port)));
    return 0;
}

void TcpServerLine::Close()
{
    Drop();
    if (listenFd_ >= 0)
        ::close(listenFd_);
    listenFd_ = -1;
    address_[0] = '\0';
}

bool TcpServerLine::Accept()
{
    if (clientFd_ >= 0)
        return true;
    if (listenFd_ < 0)
        return false;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return false;
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    clientFd_ = fd;
    return true;
}

void TcpServerLine::Drop()
{
    if (clientFd_ >= 0)
        ::close(clientFd_);
    clientFd_ = -1;
}

long TcpServerLine::Read(uint8_t *buffer, size_t capacity)
{
    if (clientFd_ < 0)
        return -EIO;
    const ssize_t n = ::recv(clientFd_, buffer, capacity, 0);
    if (n > 0)
        return long(n);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return -EAGAIN;
    return -EIO; // an orderly end or a reset: the client has gone
}

long TcpServerLine::Write(const uint8_t *bytes, size_t count)
{
    if (clientFd_ < 0)
        return -EIO;
    // MSG_NOSIGNAL turns a write to a closed connection into EPIPE, returned as -EIO, where
    // SIGPIPE would by default end the process.
    const ssize_t n = ::send(clientFd_, bytes, count, MSG_NOSIGNAL);
    if (n >= 0)
        return long(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return -EAGAIN;
    return -EIO;
}
