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
#include <functional>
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
// "HOST:PORT" as the address is written after the prefix: IPv6 in brackets.
std::string HostAndPortText(const TcpAddress &address);
// What a connection that failed with `result` says after the address it
// tried: "refused the connection", "cannot be reached", "does not answer";
// null for a result that is not the network's.
const char *ConnectionFailureText(PortResult result);

constexpr int TcpConnectTimeoutMs = 3000;

// Resolves the address and connects to each address it gives in turn, each
// within TcpConnectTimeoutMs; blocks meanwhile. Ok with *fd a connected
// non-blocking socket; else InvalidName for a malformed address,
// UnknownHost, Refused, TimedOut or the mapped errno.
PortResult ConnectTcp(const char *address, int *fd);

// ConnectTcp on a thread of its own, for a caller that must not wait: the
// result goes to `done` on that thread. Once Cancel() has returned, `done` is
// not called any more (a socket connected after it is closed); a call under
// way when Cancel() is called completes first. Destroying the connector
// cancels it and never waits for a lookup or a connect.
class TcpConnector {
public:
    using Done = std::function<void(PortResult result, int fd)>;

    TcpConnector(const std::string &address, Done done);
    ~TcpConnector() { Cancel(); }
    TcpConnector(const TcpConnector &) = delete;
    TcpConnector &operator=(const TcpConnector &) = delete;

    void Cancel();

private:
    struct State;
    std::shared_ptr<State> state_;
};

class TcpPort {
public:
    TcpPort() = default;
    ~TcpPort();
    TcpPort(const TcpPort &) = delete;
    TcpPort &operator=(const TcpPort &) = delete;

    // ConnectTcp, then Adopt. An open connection is closed first; on
    // failure none is left open.
    PortResult Open(const char *address, std::shared_ptr<ReadThreadSink> sink = nullptr);
    // Takes a connected socket (it is closed on failure) and, with a sink,
    // starts a reader. An open connection is closed first.
    PortResult Adopt(int fd, std::shared_ptr<ReadThreadSink> sink = nullptr);
    // Stops the reader, waits for its thread to end and closes the socket.
    void Close();
    // As SerialPort::WritePort: at most SerialPort::WriteCapacity bytes within
    // SerialPort::WriteTimeoutMs, or waitMs.
    PortResult Write(const uint8_t *bytes, size_t count, size_t *written, int waitMs = SerialPort::WriteTimeoutMs);

    bool IsOpen() const { return fd_ >= 0; }
    bool ReaderRunning() const { return reader_ && !reader_->Finished(); }

private:
    int fd_ = -1;
    std::unique_ptr<ReadThread> reader_;
};
