#pragma once
// The simulated receiver's network side: it listens on 127.0.0.1 and serves
// one client at a time, as a serial-to-network bridge does. The line has no
// rate of its own here; a dropped client is a hang-up, and the next one is
// taken when it connects.

#include <cstddef>
#include <cstdint>

class TcpServerLine {
public:
    static constexpr size_t AddressCapacity = 32;

    TcpServerLine() = default;
    ~TcpServerLine();
    TcpServerLine(const TcpServerLine &) = delete;
    TcpServerLine &operator=(const TcpServerLine &) = delete;

    // Listens on 127.0.0.1:port, non-blocking (port 0: a free one). 0, or -errno.
    int Open(uint16_t port);
    void Close();
    bool IsOpen() const { return listenFd_ >= 0; }
    // "tcp://127.0.0.1:PORT", the address a client opens.
    const char *Address() const { return address_; }

    // Takes a waiting client, if any; whether one is connected now.
    bool Accept();
    // Drops the client (it hung up, or the receiver went quiet for good).
    void Drop();
    // The client's socket; -1 when none is connected.
    int Fd() const { return clientFd_; }

    // As read(2) and write(2) on the client's socket, -errno on failure
    // (-EAGAIN when nothing is waiting or there is no room, -EIO when the
    // client has gone).
    long Read(uint8_t *buffer, size_t capacity);
    long Write(const uint8_t *bytes, size_t count);

private:
    int listenFd_ = -1;
    int clientFd_ = -1;
    char address_[AddressCapacity] = {};
};
