#pragma once
// The program's one serial link: the open port, whose reader thread posts
// what it reads to this object, and the simulated receiver that stands in
// the port list as "SIM".
//
// Every opening of the port is a session of its own. The reader posts its
// chunks and never waits for them; what a session posted is delivered on
// this object's thread, in order, and nothing of a closed session is ever
// delivered, even if it was posted before the close.

#include "command_framing.h"
#include "recorder_types.h"
#include "serial_port.h"
#include "tcp_port.h"
#include "simulator_options.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

struct PortEvent;

// The link's clock, in milliseconds: when a chunk was read, when a command
// was written. Monotonic, so that a change of the system time moves neither.
inline int64_t LinkClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
class PortSession;
class ReceiverSimulator;

class SerialLink : public QObject, public PortWriter {
    Q_OBJECT
public:
    static constexpr const char *SimulatorName = "SIM";
    static constexpr const char *SimulatorEntry = "SIM   - simulated receiver";

    SerialLink();
    ~SerialLink() override;

    // The entries of the port list: "NONE", the simulator, then the system's
    // ports that can be opened now.
    static QStringList ListPorts();

    // Where the open port's chunks and line errors go, the outcome of a
    // connection to a network address, and the loss of the port (unplugged,
    // a connection dropped by the far side).
    void SetReceiver(std::function<void(const uint8_t *, int32_t)> onData, std::function<void()> onLineError,
                     std::function<void(PortResult)> onConnected = {}, std::function<void()> onLost = {});

    // Opens the named port ("ttyUSB0", a device path such as "/dev/pts/7",
    // a network address "tcp://HOST:PORT", or SIM for the simulated receiver,
    // started speaking `simulatorProtocol` the first time) with the program's
    // line settings and starts a reader. An open port is closed first.
    // A network address is connected to in the background: the port counts
    // as open meanwhile (Connecting()), what is written waits for the
    // connection, and the outcome goes to onConnected; on failure the port
    // is closed first.
    bool OpenPort(const QString &name, int baud, Parity parity, Protocol simulatorProtocol = Protocol::Nmea);
    void ClosePort();
    // Why the last OpenPort, or the last connection, failed.
    PortResult LastResult() const { return lastResult_; }
    // On a network connection there is no rate to set: it always succeeds.
    bool SetPortBaud(int baud);
    bool IsOpen() const;
    bool Connecting() const { return connector_ != nullptr; }
    // Whether the open port has a line rate of its own (not a network connection).
    bool HasLineRate() const { return !network_; }
    // Delivers now what the open port's reader has posted so far; nothing
    // when called from inside a delivery.
    void DeliverPending();
    void WritePort(const uint8_t *bytes, size_t count) override;
    // What the open port takes at once of at most SerialPort::WriteCapacity
    // bytes, never waiting; 0 while a connection is being made.
    size_t WriteNow(const uint8_t *bytes, size_t count);
    // When the reader read the chunk being delivered, on LinkClockMs().
    int64_t ChunkReadMs() const { return chunkReadMs_; }

    // The simulated receiver, started the first time SIM is opened, or
    // before that with options of one's own.
    ReceiverSimulator *Simulator() const { return simulator_.get(); }
    bool StartSimulator(const SimulatorOptions &options);

protected:
    bool event(QEvent *event) override;

private:
    // Writes to the port or the connection that is open, waiting waitMs at most.
    size_t WriteOpenPort(const uint8_t *bytes, size_t count, int waitMs);
    // Commands written while a connection is being made, at most this many bytes.
    static constexpr qsizetype MaxUnsentBytes = 16 * 1024;

    void Connected(PortEvent &event);

    std::function<void(const uint8_t *, int32_t)> onData_;
    std::function<void()> onLineError_;
    std::function<void(PortResult)> onConnected_;
    std::function<void()> onLost_;
    SerialPort port_;
    TcpPort tcp_;
    std::unique_ptr<TcpConnector> connector_;
    QByteArray unsent_;
    bool network_ = false; // the open port is a network connection
    std::shared_ptr<PortSession> session_;
    uint64_t sessionCount_ = 0;
    PortResult lastResult_ = PortResult::Ok;
    bool delivering_ = false;
    int64_t chunkReadMs_ = 0;
    std::unique_ptr<ReceiverSimulator> simulator_;
};
