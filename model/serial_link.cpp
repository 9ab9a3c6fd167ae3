/*
 * Carries bytes between the link's own thread and whichever source is open: a serial device, the
 * built-in simulator or a network address. Each opening gets a PortSession with a new id; reader
 * and connector threads call it, it posts PortEvents, and SerialLink::event() hands those of the
 * current session to the callbacks. Writes go the other way without events, straight to the port
 * or socket, or into unsent_ while a connection is still being made. Closing ends the session
 * first, so whatever it left in the queue is dropped on arrival.
 */
#include "serial_link.h"
#include "receiver_simulator.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {
// A type of its own lets DeliverPending() flush the port's events without touching others queued
// for the link.
const QEvent::Type PortEventType = QEvent::Type(QEvent::registerEventType());
} // namespace

struct PortEvent : QEvent {
    enum class Kind : uint8_t { Data, LineError, Lost, Connected };
    PortEvent(uint64_t session, Kind kind, QByteArray bytes = {})
        : QEvent(PortEventType), session(session), kind(kind), bytes(std::move(bytes))
    {
    }
    // A connection's socket that nobody took is closed with its event.
    ~PortEvent() override
    {
        // Connected() sets fd to -1 when it takes the socket. In the other cases (a closed
        // session, an event from an earlier opening) this is what keeps the descriptor from
        // leaking.
        if (fd >= 0)
            ::close(fd);
    }
    uint64_t session;
    Kind kind;
    QByteArray bytes;
    int64_t readMs = 0; // LinkClockMs() when the reader read the bytes
    PortResult result = PortResult::Ok; // of a connection attempt
    int fd = -1;                        // the connected socket
};

// The reader's sink for one opening of the port: it copies each chunk into
// an event for the link and returns at once. Once closed it posts nothing,
// so the link may go as soon as the port is closed.
class PortSession final : public ReadThreadSink {
public:
    PortSession(QObject *receiver, uint64_t id) : receiver_(receiver), id_(id) {}

    uint64_t Id() const { return id_; }
    void Close()
    {
        // Post() holds the same lock while posting, so Close() waits for a post under way, and
        // after it no thread uses the receiver pointer.
        std::lock_guard lock(mutex_);
        receiver_ = nullptr;
    }

    void OnData(const uint8_t *bytes, int32_t count) override
    {
        // The bytes are copied because the event is handled later on another thread, when the
        // reader's buffer may hold something else.
        auto *event = new PortEvent(id_, PortEvent::Kind::Data, QByteArray(reinterpret_cast<const char *>(bytes), count));
        event->readMs = LinkClockMs();
        Post(event);
    }
    void OnLineError() override { Post(PortEvent::Kind::LineError); }
    void OnPortLost() override { Post(PortEvent::Kind::Lost); }
    // From the connector's thread: the outcome of connecting to a network address.
    void OnConnected(PortResult result, int fd)
    {
        auto *event = new PortEvent(id_, PortEvent::Kind::Connected);
        event->result = result;
        event->fd = fd;
        Post(event);
    }

private:
    void Post(PortEvent::Kind kind, QByteArray bytes = {}) { Post(new PortEvent(id_, kind, std::move(bytes))); }
    void Post(PortEvent *event)
    {
        std::lock_guard lock(mutex_);
        if (receiver_)
            QCoreApplication::postEvent(receiver_, event);
        else
            delete event;
    }

    std::mutex mutex_;
    QObject *receiver_;
    const uint64_t id_;
};

SerialLink::SerialLink() = default;

SerialLink::~SerialLink()
{
    // The port goes first, as it may be open on the simulator's own path.
    ClosePort();
    if (simulator_)
        simulator_->Stop();
}

QStringList SerialLink::ListPorts()
{
    QStringList entries{"NONE", SimulatorEntry};
    // The leading :: names the free function, not this member.
    for (const std::string &entry : ::ListPorts())
        entries << QString::fromStdString(entry);
    return entries;
}

// Any callback may be empty; event() and Connected() test each before calling it. They run on the
// link's thread, not the reader's.
void SerialLink::SetReceiver(std::function<void(const uint8_t *, int32_t)> onData,
                             std::function<void()> onLineError, std::function<void(PortResult)> onConnected,
                             std::function<void()> onLost)
{
    onData_ = std::move(onData);
    onLineError_ = std::move(onLineError);
    onConnected_ = std::move(onConnected);
    onLost_ = std::move(onLost);
}

bool SerialLink::OpenPort(const QString &name, int baud, Parity parity, Protocol simulatorProtocol)
{
    ClosePort();
    lastResult_ = PortResult::InvalidArgument;
    if (baud <= 0)
        return false;
    auto session = std::make_shared<PortSession>(this, ++sessionCount_);
    PortResult result = PortResult::Failed;
    if (name == SimulatorName) {
        // The simulator outlives ClosePort(), so simulatorProtocol counts only for the opening
        // that starts it.
        if (!simulator_) {
            SimulatorOptions options;
            options.protocol = SimProtocol(simulatorProtocol);
            lastResult_ = PortResult::Failed;
            if (!StartSimulator(options))
                return false;
        }
        result = port_.OpenPortPath(simulator_->SlavePath(), uint32_t(baud), parity, session);
    } else if (name.startsWith(TcpAddressPrefix)) {
        // The lookup and the connect run on a thread of their own: the
        // window thread never waits for the network.
        const QByteArray address = name.toUtf8();
        TcpAddress parsed;
        // Ok means here only that the address could be read and connecting has begun. The real
        // outcome comes later through onConnected_, and until then IsOpen() is already true
        // because of connector_.
        result = ParseTcpAddress(address.constData(), parsed) ? PortResult::Ok : PortResult::InvalidName;
        if (result == PortResult::Ok) {
            network_ = true;
            connector_ = std::make_unique<TcpConnector>(
                address.toStdString(), [session](PortResult r, int fd) { session->OnConnected(r, fd); });
        }
    } else if (name.startsWith('/')) {
        result = port_.OpenTypedPath(QFile::encodeName(name).constData(), uint32_t(baud), parity, session);
    } else {
        const QByteArray device = name.toLatin1();
        result = port_.OpenPort(device.constData(), uint32_t(baud), parity, session);
    }
    lastResult_ = result;
    if (result != PortResult::Ok) {
        session->Close();
        return false;
    }
    session_ = std::move(session);
    return true;
}

bool SerialLink::StartSimulator(const SimulatorOptions &options)
{
    if (simulator_)
        simulator_->Stop();
    auto simulator = std::make_unique<ReceiverSimulator>(options);
    if (simulator->Open() != 0 || simulator->Start() != 0)
        return false;
    simulator_ = std::move(simulator);
    return true;
}

void SerialLink::ClosePort()
{
    // Chunks still queued are lost from here on; a caller that wants them calls DeliverPending()
    // before closing, as the end of a recording does.
    if (session_) {
        session_->Close();
        session_.reset();
    }
    connector_.reset();
    unsent_.clear();
    network_ = false;
    port_.ClosePort();
    tcp_.Close();
}

bool SerialLink::SetPortBaud(int baud)
{
    // A network connection has no line rate to set, so any request counts as done.
    if (network_)
        return true;
    return baud > 0 && port_.SetPortBaud(uint32_t(baud)) == PortResult::Ok;
}

bool SerialLink::IsOpen() const { return port_.IsOpen() || tcp_.IsOpen() || connector_; }

void SerialLink::WritePort(const uint8_t *bytes, size_t count)
{
    // A write that would take unsent_ past MaxUnsentBytes is left out whole, never cut, and those
    // already held stay.
    if (connector_) {
        // Goes out once connected; a connection that fails takes it along.
        if (unsent_.size() + qsizetype(count) <= MaxUnsentBytes)
            unsent_.append(reinterpret_cast<const char *>(bytes), qsizetype(count));
    } else {
        WriteOpenPort(bytes, count, SerialPort::WriteTimeoutMs);
    }
}

// Does not wait and returns how many bytes were taken. While connecting that is 0 and nothing is
// queued, unlike WritePort().
size_t SerialLink::WriteNow(const uint8_t *bytes, size_t count)
{
    return connector_ ? 0 : WriteOpenPort(bytes, count, 0);
}

size_t SerialLink::WriteOpenPort(const uint8_t *bytes, size_t count, int waitMs)
{
    size_t written = 0;
    if (tcp_.IsOpen())
        tcp_.Write(bytes, count, &written, waitMs);
    else
        port_.WritePort(bytes, count, &written, waitMs);
    return written;
}

void SerialLink::Connected(PortEvent &event)
{
    // Must come before the held bytes are sent: with connector_ still set, WritePort() would
    // append them to unsent_ again.
    connector_.reset();
    if (event.result == PortResult::Ok) {
        const int fd = event.fd;
        // Cleared before Adopt(), so that the event's destructor does not close a socket now in
        // use.
        event.fd = -1;
        event.result = tcp_.Adopt(fd, session_);
    }
    lastResult_ = event.result;
    if (event.result != PortResult::Ok) {
        ClosePort();
    } else {
        const QByteArray unsent = std::exchange(unsent_, {});
        // Pieces of at most WriteCapacity: two and a half times that much goes out as two full
        // pieces and a half one.
        for (qsizetype at = 0; at < unsent.size(); at += qsizetype(SerialPort::WriteCapacity))
            WritePort(reinterpret_cast<const uint8_t *>(unsent.constData()) + at,
                      size_t(std::min<qsizetype>(unsent.size() - at, qsizetype(SerialPort::WriteCapacity))));
    }
    // Called last, so the held bytes precede anything the callback writes, and after a failure it
    // finds the port already closed.
    if (onConnected_)
        onConnected_(event.result);
}

void SerialLink::DeliverPending()
{
    // Within a callback this does nothing; otherwise a later chunk would be handled in the middle
    // of the current one.
    if (!delivering_)
        QCoreApplication::sendPostedEvents(this, PortEventType);
}

bool SerialLink::event(QEvent *event)
{
    if (event->type() != PortEventType)
        return QObject::event(event);
    auto *e = static_cast<PortEvent *>(event);
    // If session 4 was closed and 5 opened, a chunk posted by 4 ends here instead of passing for
    // data of the new port.
    if (!session_ || e->session != session_->Id())
        return true; // posted by a session that has been closed since
    delivering_ = true;
    switch (e->kind) {
    case PortEvent::Kind::Data:
        // Set before the callback, which can thus go by the time of reading, not of delivery.
        chunkReadMs_ = e->readMs;
        if (onData_)
            onData_(reinterpret_cast<const uint8_t *>(e->bytes.constData()), int32_t(e->bytes.size()));
        break;
    case PortEvent::Kind::LineError:
        if (onLineError_)
            onLineError_();
        break;
    case PortEvent::Kind::Lost:
        if (onLost_)
            onLost_();
        break;
    case PortEvent::Kind::Connected:
        Connected(*e);
        break;
    }
    delivering_ = false;
    return true;
}
