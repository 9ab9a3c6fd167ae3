#pragma once
// A receiver reached over the network: a TCP client to the address the user
// typed ("tcp://HOST:PORT"), read by the same reader thread as a serial port
// and written with the same bounded wait. There is no line rate on this
// side: the rate belongs to the far end (a serial-to-network bridge, a
// receiver with its own network port).
//
// A dropped connection ends the reader as a vanished serial port does; the
// next opening connects anew. Only the typed address is ever contacted.

#include "serial_port.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The prefix of a network address in the port field.
constexpr const char *TcpAddressPrefix = "tcp://";

struct TcpAddress {
    std::string host; // a name or a numeric address, without the brackets of IPv6
    uint16_t port = 0;
};

// Whether text starts with TcpAddressPrefix.
bool IsTcpAddress(const char *text);
// "tcp://HOST:PORT" with HOST a name, an IPv4 address or "[IPv6]" and PORT
// 1 to 65535; false for anything else.
bool ParseTcpAddress(const char *text, TcpAddress &address);

class TcpPort {
public:
    static constexpr int ConnectTimeoutMs = 3000;

    TcpPort() = default;
    ~TcpPort();
    TcpPort(const TcpPort &) = delete;
    TcpPort &operator=(const TcpPort &) = delete;

    // Resolves the address, connects within ConnectTimeoutMs and, with a
    // sink, starts a reader. InvalidName for a malformed address, UnknownHost,
    // Refused, TimedOut or the mapped errno otherwise. An open connection is
    // closed first; on failure none is left open.
    PortResult Open(const char *address, std::shared_ptr<ReadThreadSink> sink = nullptr);
    // Stops the reader (without waiting for it) and closes the socket.
    void Close();
    // As SerialPort::WritePort: at most SerialPort::WriteCapacity bytes within
    // SerialPort::WriteTimeoutMs.
    PortResult Write(const uint8_t *bytes, size_t count, size_t *written);

    bool IsOpen() const { return fd_ >= 0; }
    bool ReaderRunning() const { return reader_ && !reader_->Finished(); }

private:
    int fd_ = -1;
    std::unique_ptr<ReadThread> reader_;
};
