#include "serial_link.h"
#include "receiver_simulator.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>

#include <mutex>

namespace {

const QEvent::Type PortEventType = QEvent::Type(QEvent::registerEventType());

struct PortEvent : QEvent {
    enum class Kind : uint8_t { Data, LineError, Lost };
    PortEvent(uint64_t session, Kind kind, QByteArray bytes = {})
        : QEvent(PortEventType), session(session), kind(kind), bytes(std::move(bytes))
    {
    }
    uint64_t session;
    Kind kind;
    QByteArray bytes;
};

} // namespace

// The reader's sink for one opening of the port: it copies each chunk into
// an event for the link and returns at once. Once closed it posts nothing,
// so the link may go as soon as the port is closed.
class PortSession final : public ReadThreadSink {
public:
    PortSession(QObject *receiver, uint64_t id) : receiver_(receiver), id_(id) {}

    uint64_t Id() const { return id_; }
    void Close()
    {
        std::lock_guard lock(mutex_);
        receiver_ = nullptr;
    }

    void OnData(const uint8_t *bytes, int32_t count) override
    {
        Post(PortEvent::Kind::Data, QByteArray(reinterpret_cast<const char *>(bytes), count));
    }
    void OnLineError() override { Post(PortEvent::Kind::LineError); }
    // A vanished port shows as silence: the watchdog or the search reacts.
    void OnPortLost() override { Post(PortEvent::Kind::Lost); }

private:
    void Post(PortEvent::Kind kind, QByteArray bytes = {})
    {
        std::lock_guard lock(mutex_);
        if (receiver_)
            QCoreApplication::postEvent(receiver_, new PortEvent(id_, kind, std::move(bytes)));
    }

    std::mutex mutex_;
    QObject *receiver_;
    const uint64_t id_;
};

SerialLink::SerialLink() = default;

SerialLink::~SerialLink()
{
    ClosePort();
    if (simulator_)
        simulator_->Stop();
}

QStringList SerialLink::ListPorts()
{
    QStringList entries{"NONE", SimulatorEntry};
    for (const std::string &entry : ::ListPorts())
        entries << QString::fromStdString(entry);
    return entries;
}

void SerialLink::SetReceiver(std::function<void(const uint8_t *, int32_t)> onData,
                             std::function<void()> onLineError)
{
    onData_ = std::move(onData);
    onLineError_ = std::move(onLineError);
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
        if (!simulator_) {
            SimulatorOptions options;
            options.protocol = SimProtocol(simulatorProtocol);
            lastResult_ = PortResult::Failed;
            if (!StartSimulator(options))
                return false;
        }
        result = port_.OpenPortPath(simulator_->SlavePath(), uint32_t(baud), parity, session);
    } else if (name.startsWith(TcpAddressPrefix)) {
        result = tcp_.Open(name.toUtf8().constData(), session);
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
    if (session_) {
        session_->Close();
        session_.reset();
    }
    port_.ClosePort();
    tcp_.Close();
}

bool SerialLink::SetPortBaud(int baud)
{
    if (tcp_.IsOpen())
        return true;
    return baud > 0 && port_.SetPortBaud(uint32_t(baud)) == PortResult::Ok;
}

bool SerialLink::IsOpen() const { return port_.IsOpen() || tcp_.IsOpen(); }

void SerialLink::WritePort(const uint8_t *bytes, size_t count)
{
    size_t written = 0;
    if (tcp_.IsOpen())
        tcp_.Write(bytes, count, &written);
    else
        port_.WritePort(bytes, count, &written);
}

void SerialLink::DeliverPending()
{
    if (!delivering_)
        QCoreApplication::sendPostedEvents(this, PortEventType);
}

bool SerialLink::event(QEvent *event)
{
    if (event->type() != PortEventType)
        return QObject::event(event);
    const auto *e = static_cast<const PortEvent *>(event);
    if (!session_ || e->session != session_->Id())
        return true; // posted by a session that has been closed since
    delivering_ = true;
    switch (e->kind) {
    case PortEvent::Kind::Data:
        if (onData_)
            onData_(reinterpret_cast<const uint8_t *>(e->bytes.constData()), int32_t(e->bytes.size()));
        break;
    case PortEvent::Kind::LineError:
        if (onLineError_)
            onLineError_();
        break;
    case PortEvent::Kind::Lost:
        break;
    }
    delivering_ = false;
    return true;
}
