/*
 * Keeps one serial port open for the program and carries its incoming bytes to the main window.
 * OpenPort gives the port a new sink, and the sink turns each chunk into a call queued on
 * handoverContext_, which then runs on the user-interface thread, from the event loop or from
 * ServeReader. SIM takes the same path, with the port opened on the simulator's slave path.
 */
#include "serial_link.h"
#include "main_form.h"
#include "receiver_simulator.h"
#include "sync_call.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

namespace {
// Hands the reader's chunks and line errors to the main window, each by a
// call on the user-interface thread that the reader waits for.
class MainFormSink : public ReadThreadSink {
public:
    MainFormSink(QObject *context, TMainForm *mainForm) : context_(context), mainForm_(mainForm) {}

    void OnData(const uint8_t *bytes, int32_t count) override
    {
        // The lambda holds the bare pointer, not a copy of the bytes, which works because the
        // reader stays in this call while ReceiveData uses them.
        CallOnUiThread(context_, [this, bytes, count] { mainForm_->ReceiveData(bytes, count); });
    }
    void OnLineError() override
    {
        CallOnUiThread(context_, [this] { mainForm_->CountLineError(); });
    }
    // A vanished port shows as silence: the watchdog or the search reacts.
    void OnPortLost() override {}

private:
    QObject *context_;
    TMainForm *mainForm_;
};
} // namespace

SerialLink::SerialLink(TMainForm *mainForm) : mainForm_(mainForm), handoverContext_(std::make_unique<QObject>()) {}

SerialLink::~SerialLink()
{
    // The port is closed while the context that its sink points to still exists. The simulator
    // stops last, because the port may be open on its path.
    port_.ClosePort();
    handoverContext_.reset();
    if (simulator_)
        simulator_->Stop();
}

QStringList SerialLink::ListPorts()
{
    QStringList entries{"NONE", SimulatorEntry};
    // The :: picks the free function; without it the name would mean this member.
    for (const std::string &entry : ::ListPorts())
        entries << QString::fromStdString(entry);
    return entries;
}

bool SerialLink::OpenPort(const QString &name, int baud, Parity parity)
{
    // Tested before the cast to uint32_t, which would turn -1 into 4294967295.
    if (baud <= 0)
        return false;
    auto sink = std::make_shared<MainFormSink>(handoverContext_.get(), mainForm_);
    if (name == SimulatorName) {
        if (!simulator_) {
            SimulatorOptions options;
            const int protocol = mainForm_->ProtocolKind;
            options.protocol = SimProtocol(protocol >= 0 && protocol <= 2 ? protocol : 0);
            if (!StartSimulator(options))
                return false;
        }
        return port_.OpenPortPath(simulator_->SlavePath(), uint32_t(baud), parity, sink) == PortResult::Ok;
    }
    const QByteArray device = name.toLatin1();
    return port_.OpenPort(device.constData(), uint32_t(baud), parity, sink) == PortResult::Ok;
}

bool SerialLink::StartSimulator(const SimulatorOptions &options)
{
    if (simulator_)
        simulator_->Stop();
    auto simulator = std::make_unique<ReceiverSimulator>(options);
    if (simulator->Open() != 0 || simulator->Start() != 0)
        return false;
    // The member takes the new simulator only after both steps succeeded, because OpenPort tests
    // nothing but the pointer before using it.
    simulator_ = std::move(simulator);
    return true;
}

void SerialLink::ClosePort() { port_.ClosePort(); }

bool SerialLink::SetPortBaud(int baud) { return baud > 0 && port_.SetPortBaud(uint32_t(baud)) == PortResult::Ok; }

bool SerialLink::IsOpen() const { return port_.IsOpen(); }

void SerialLink::WritePort(const uint8_t *bytes, size_t count)
{
    size_t written = 0;
    port_.WritePort(bytes, count, &written);
}

void SerialLink::ServeReader(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Queued calls run before the time is checked, so even 0 ms hands over what is already
    // waiting. With 12 ms the passes come at about 0, 5, 10 and 15 ms, and the last one returns.
    for (;;) {
        // The reader's hand-overs are the calls queued on this context.
        QCoreApplication::sendPostedEvents(handoverContext_.get(), QEvent::MetaCall);
        if (timer.elapsed() >= ms)
            return;
        QThread::msleep(5);
    }
}
