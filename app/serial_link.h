#pragma once
// The program's one serial link: the open port, its reader thread handing
// chunks to the main window's receive dispatch on the user-interface thread,
// and the simulated receiver that stands in the port list as "SIM".

#include "command_framing.h"
#include "serial_port.h"
#include "simulator_options.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TMainForm;
class ReceiverSimulator;

class SerialLink : public PortWriter {
public:
    static constexpr const char *SimulatorName = "SIM";

    explicit SerialLink(TMainForm *mainForm);
    ~SerialLink() override;

    // The entries of the port list: "NONE", the simulator, then the system's
    // ports that can be opened now.
    static QStringList ListPorts();
    static constexpr const char *SimulatorEntry = "SIM   - simulated receiver";

    // Opens the named port ("ttyUSB0", or SIM for the simulated receiver)
    // with the program's line settings and starts a reader.
    bool OpenPort(const QString &name, int baud, Parity parity);
    void ClosePort();
    bool SetPortBaud(int baud);
    bool IsOpen() const;
    void WritePort(const uint8_t *bytes, size_t count) override;
    // Waits ms (0: not at all) while handing over to the main window, at
    // once, every chunk the reader delivers meanwhile, instead of leaving it
    // waiting until the user-interface thread is free again. Nothing else
    // of the event loop runs.
    void ServeReader(int ms);

    // The simulated receiver, started the first time SIM is opened (speaking
    // the protocol selected then), or before that with options of one's own.
    ReceiverSimulator *Simulator() const { return simulator_.get(); }
    bool StartSimulator(const SimulatorOptions &options);

private:
    TMainForm *mainForm_;
    // The context of the reader's hand-overs: destroyed with the link, which
    // releases a reader still waiting in one.
    std::unique_ptr<QObject> handoverContext_;
    SerialPort port_;
    std::unique_ptr<ReceiverSimulator> simulator_;
};
