// The connection search against the simulated receiver over its pty, with
// the search timer driven by calls instead of by waiting.

#include "device_file_name.h"
#include "port_failure_text.h"
#include "scratch_folder.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include "program_fixture.h"
#include "receiver_simulator.h"
#include "serial_link.h"
#include "tcp_server_line.h"

namespace {

// Tests call StartWithSimulator, or Start alone when no receiver is wanted, and then drive the
// form's click handlers directly. After Start alone, sim stays null.
class ConnectionSearch : public ProgramTest {
protected:
    ReceiverSimulator *sim = nullptr;
    // Ticks run by the last Search; 0 means that the search ended on its first attempt, before any
    // tick.
    int ticks = 0;

    TMainForm &StartWithSimulator(Protocol protocol, uint32_t receiverBaud, const char *selectedBaud)
    {
        TMainForm &main = Start();
        main.ProtComboBox->setCurrentIndex(int(protocol));
        main.ProtComboBoxChange(main.ProtComboBox); // port NONE: nothing is sent
        SimulatorOptions options;
        options.protocol = SimProtocol(protocol);
        options.baud = receiverBaud;
        options.epochRateHz = 10;
        // EXPECT and not ASSERT: an ASSERT returns without a value, which does not compile in a
        // function that returns a reference.
        EXPECT_TRUE(Rec().Link().StartSimulator(options));
        sim = Rec().Link().Simulator();
        main.PortComboBox->setCurrentIndex(main.PortComboBox->findText(SerialLink::SimulatorEntry));
        main.BaudComboBox->setCurrentIndex(main.BaudComboBox->findText(selectedBaud));
        return main;
    }

    // Lets the receiver answer for a while, serving the program's events.
    void Serve(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        // Ends as soon as the recorder leaves Sync, so ms is an upper limit and a generous one
        // costs a passing test nothing.
        while (timer.elapsed() < ms && Rec().Mode() == RecorderMode::Sync)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // Clicks Synchronization, then runs timer ticks until the search ends.
    void Search(int maxTicks = 20)
    {
        TMainForm &main = Main();
        main.SynchroButtonClick(main.SynchroButton);
        // Stopped after the click, so that no real tick can advance the search during Serve
        // without being counted.
        Rec().SynchroTimer().stop(); // the ticks come from the test
        Serve(300);
        // The limit keeps a search that does not end from hanging the test: after maxTicks the
        // mode is still Sync, and the caller's checks of the result fail.
        for (ticks = 0; Rec().Mode() == RecorderMode::Sync && ticks < maxTicks; ++ticks) {
            Rec().SearchTick();
            Serve(300);
        }
    }
};

struct ProtocolCase {
    const char *name;
    Protocol protocol;
    const char *extension;
};

// GoogleTest finds this by argument type and prints the case's name in its messages in place of
// the raw bytes of the struct.
void PrintTo(const ProtocolCase &c, std::ostream *os) { *os << c.name; }

class SearchFindsReceiver : public ConnectionSearch, public testing::WithParamInterface<ProtocolCase> {};

// The receiver runs at 38400 while 115200 is selected.
TEST_P(SearchFindsReceiver, AtAnotherRate)
{
    const ProtocolCase &c = GetParam();
    TMainForm &main = StartWithSimulator(c.protocol, 38400, "115200");
    Search();
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    EXPECT_EQ(main.InfoLabel->text(), "Connection Ok");
    EXPECT_FALSE(Rec().Link().IsOpen()) << "the search closes the port";
    // Nmea leaves the receiver at its own rate and moves the selection to it, 38400. The Binr
    // protocols do the reverse: the selection stays and the receiver is moved to it.
    if (c.protocol == Protocol::Nmea) {
        EXPECT_EQ(main.BaudComboBox->currentText(), "38400") << "the rate at which the receiver was found";
        EXPECT_EQ(main.DeviceLabel->text(), "unknown");
    } else {
        EXPECT_EQ(main.BaudComboBox->currentText(), "115200");
        EXPECT_EQ(sim->Baud(), 115200u) << "the receiver was switched to the selected rate";
        EXPECT_NE(main.DeviceLabel->text(), "unknown");
        // The file name starts with the first word of the device text. The simulator's port adds
        // nothing after _c, unlike ttyUSB0, which adds USB0.
        const QString word = main.DeviceLabel->text().section(' ', 0, 0);
        EXPECT_EQ(main.FileLabel->text(), word + "_c" + c.extension);
    }
}

// The last argument names each instance, as in Protocols/SearchFindsReceiver.AtAnotherRate/Nmea,
// so the names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Protocols, SearchFindsReceiver,
                         testing::Values(ProtocolCase{"Nmea", Protocol::Nmea, ".nme"},
                                         ProtocolCase{"Binr", Protocol::Binr, ".dat"},
                                         ProtocolCase{"Binr2", Protocol::Binr2, ".b2"}),
                         [](const testing::TestParamInfo<ProtocolCase> &info) { return info.param.name; });

// A receiver behind a network address typed into the port field: its rate
// is the far side's, so whatever rate is selected it is found at once, and
// it is never told to change its rate.
class SearchOverNetwork : public ConnectionSearch, public testing::WithParamInterface<ProtocolCase> {};

TEST_P(SearchOverNetwork, FindsTheReceiverWithoutTouchingItsRate)
{
    const ProtocolCase &c = GetParam();
    // This starts a receiver on the pty, which the typed address then bypasses: the checks below
    // look at remote and not at sim.
    TMainForm &main = StartWithSimulator(c.protocol, 115200, "115200");
    SimulatorOptions options;
    options.protocol = SimProtocol(c.protocol);
    // Unlike the selected 115200, so a rate change sent to the receiver would show in
    // remote.Baud() below.
    options.baud = 38400;
    options.epochRateHz = 10;
    // Port 0 lets the system pick a free port, so the address is known only after Open.
    options.tcpPort = 0;
    ReceiverSimulator remote(options);
    ASSERT_EQ(remote.Open(), 0);
    ASSERT_EQ(remote.Start(), 0);
    const QString address = remote.SlavePath();
    main.PortComboBox->setEditText(address);
    QStringList said;
    QObject::connect(&Rec(), &Recorder::StatusChanged, [&said](const QString &text) { said << text; });
    Search();
    EXPECT_EQ(main.InfoLabel->text(), "Connection Ok");
    EXPECT_EQ(said.filter("baud").size(), 0) << "a network connection has no rate to show: " << said.join(" | ").toStdString();
    EXPECT_EQ(ticks, 0) << "no rate is tried";
    EXPECT_FALSE(Rec().Link().IsOpen());
    EXPECT_EQ(remote.Baud(), 38400u) << "the receiver keeps its rate";
    EXPECT_EQ(main.BaudComboBox->currentText(), "115200") << "no rate is found on a network connection";
    if (c.protocol != Protocol::Nmea) {
        EXPECT_EQ(main.FileLabel->text(),
                  main.DeviceLabel->text().section(' ', 0, 0) + "_c" + address.section(':', -1) + c.extension);
    }
    main.PortComboBoxDropDown();
    EXPECT_EQ(main.PortComboBox->currentText(), address) << "a typed address stays when the list is read again";
}

INSTANTIATE_TEST_SUITE_P(Protocols, SearchOverNetwork,
                         testing::Values(ProtocolCase{"Nmea", Protocol::Nmea, ".nme"},
                                         ProtocolCase{"Binr", Protocol::Binr, ".dat"},
                                         ProtocolCase{"Binr2", Protocol::Binr2, ".b2"}),
                         [](const testing::TestParamInfo<ProtocolCase> &info) { return info.param.name; });

TEST_F(ConnectionSearch, NetworkAddressWhereNothingListensSaysSo)
{
    TMainForm &main = Start();
    // Opening and closing a listener yields a loopback port that was free a moment ago, so a
    // connection to it is refused.
    TcpServerLine closed;
    ASSERT_EQ(closed.Open(0), 0);
    const QString address = closed.Address();
    closed.Close();
    main.PortComboBox->setEditText(address);
    main.SynchroButtonClick(main.SynchroButton);
    // Checked before any further event is processed: the click has returned while the connection
    // is still pending, and the outcome shows only during Serve.
    EXPECT_EQ(main.InfoLabel->text(), "Connecting to " + address) << "the window thread never waits for the network";
    Serve(5000);
    EXPECT_EQ(main.InfoLabel->text(), address + " refused the connection");
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    EXPECT_FALSE(Rec().Link().IsOpen());
    main.PortComboBox->setEditText("tcp://no-port-given");
    main.SynchroButtonClick(main.SynchroButton);
    EXPECT_EQ(main.InfoLabel->text(), "Port name tcp://no-port-given not accepted");
}

// Stop pressed while a network address is still being connected to: the
// connection is given up, and nothing of it shows when its time limit passes.
TEST_F(ConnectionSearch, StopWhileConnectingLeavesNothingBehind)
{
    TMainForm &main = Start();
    // A listener that accepts nothing, its one-place accept queue taken:
    // a further connection to it is never answered.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), length), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    // Linux queues backlog + 1 connections, here one, so the first client fills the queue. The
    // sockets are non-blocking because the second connect would otherwise wait, and the results
    // are not checked since a pending connect returns -1 with EINPROGRESS.
    int queued[2];
    for (int &client : queued) {
        client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        connect(client, reinterpret_cast<sockaddr *>(&address), length);
    }
    main.PortComboBox->setEditText("tcp://127.0.0.1:" + QString::number(ntohs(address.sin_port)));
    main.SynchroButtonClick(main.SynchroButton);
    EXPECT_EQ(Rec().Mode(), RecorderMode::Sync);
    main.StopButtonClick(main.StopButton);
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    EXPECT_FALSE(Rec().Link().IsOpen());
    QElapsedTimer timer;
    timer.start();
    // Runs the event loop half a second past the connect limit, so that a timeout still armed
    // would fire and show itself in the label or the mode.
    while (timer.elapsed() < TcpConnectTimeoutMs + 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    EXPECT_EQ(main.InfoLabel->text(), "");
    for (int client : queued)
        close(client);
    close(listener);
}

TEST_F(ConnectionSearch, BinrRequestsAreTheFramesTheReceiverExpects)
{
    TMainForm &main = StartWithSimulator(Protocol::Binr, 115200, "115200");
    sim->ClearReceivedBytes();
    main.SynchroButtonClick(main.SynchroButton);
    Serve(300);
    // The rate goes low byte first: 115200 is 0x0001C200, hence 00 C2 01 00 after the first zero
    // of the second frame.
    const std::vector<uint8_t> expected = {0x10, 0x26, 0x10, 0x03,                                // baud request
                                           0x10, 0x0B, 0x00, 0x00, 0xC2, 0x01, 0x00, 0x04, 0x10, 0x03}; // 115200
    const std::vector<uint8_t> received = sim->ReceivedBytes();
    // Has to end the test if too few bytes came, as the range below would otherwise run past the
    // end. More bytes may follow, since only the front is compared.
    ASSERT_GE(received.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(received.begin(), received.begin() + expected.size()), expected);
    main.StopButtonClick(main.StopButton);
    EXPECT_EQ(main.DeviceLabel->text(), "unknown");
    EXPECT_EQ(main.InfoLabel->text(), "");
}

TEST_F(ConnectionSearch, SilentPortFailsAfterTheNinthTick)
{
    TMainForm &main = StartWithSimulator(Protocol::Nmea, 115200, "4800");
    sim->SetFault(SimFault::Silence);
    // The default limit of 20 ticks leaves room beyond the ninth, so a count of 9 comes from the
    // search ending by itself.
    Search();
    EXPECT_EQ(main.InfoLabel->text(), "Connection failed");
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    EXPECT_EQ(ticks, 9) << "4800 is skipped, so the ninth tick ends the search";
}

TEST_F(ConnectionSearch, PortThatDoesNotOpenFailsAtOnceAndSaysWhy)
{
    TMainForm &main = Start();
    main.SynchroButtonClick(main.SynchroButton);
    EXPECT_EQ(main.InfoLabel->text(), "No port chosen");
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
    main.PortComboBox->addItem("ttyNOPE9 - unplugged");
    main.PortComboBox->setCurrentIndex(main.PortComboBox->count() - 1);
    main.SynchroButtonClick(main.SynchroButton);
    EXPECT_EQ(main.InfoLabel->text(), "Port ttyNOPE9 not found");
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
}

TEST(PortFailureText, SaysWhatTheUserCanDo)
{
    // A device of the group that may use serial ports.
    ScratchFolder dev("talvenor_dev");
    std::ofstream(dev.Path() / "ttyUSB0").put('x');
    const group *dialout = getgrnam("dialout");
    ASSERT_NE(dialout, nullptr) << "Debian has a dialout group";
    // Giving a file to a group takes root's rights or membership of that group, so the test needs
    // one of them to pass.
    ASSERT_EQ(chown((dev.Path() / "ttyUSB0").c_str(), uid_t(-1), dialout->gr_gid), 0);
    // The third argument names the folder to look in, so the group is read from the file made
    // above and not from a real device.
    EXPECT_EQ(PortFailureText("ttyUSB0", PortResult::AccessDenied, QString::fromStdString(dev.Path().string())),
              "No access to ttyUSB0: join group dialout");

    // These rows use the default folder. ttyNOPE9 stands for a device with no file there whose
    // group could be named, so its text ends after the name.
    const struct {
        const char *name;
        PortResult result;
        const char *text;
    } cases[] = {
        {"NONE", PortResult::NotFound, "No port chosen"},
        {"ttyUSB0", PortResult::NotFound, "Port ttyUSB0 not found"},
        {"ttyUSB0", PortResult::Lost, "Port ttyUSB0 not found"},
        {"ttyUSB0", PortResult::Busy, "ttyUSB0 is held by another program"},
        {"ttyNOPE9", PortResult::AccessDenied, "No access to ttyNOPE9"},
        {"null", PortResult::NotSerial, "null is not a serial port"},
        {"a/b", PortResult::InvalidName, "Port name a/b not accepted"},
        {"ttyUSB0", PortResult::Unsupported, "Port ttyUSB0 does not open"},
        {"tcp://10.0.0.7:5017", PortResult::Refused, "tcp://10.0.0.7:5017 refused the connection"},
        {"tcp://gnss.invalid:5017", PortResult::UnknownHost, "tcp://gnss.invalid:5017 cannot be reached"},
        {"tcp://10.0.0.7:5017", PortResult::TimedOut, "tcp://10.0.0.7:5017 does not answer"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PortFailureText(c.name, c.result).toStdString(), c.text) << c.name;
}

TEST_F(ConnectionSearch, CustomBaudMustBeANumber)
{
    TMainForm &main = Start();
    main.PortComboBox->setCurrentIndex(main.PortComboBox->findText(SerialLink::SimulatorEntry));
    main.BaudComboBox->setEditable(true);
    main.BaudComboBox->setEditText("fast");
    main.SynchroButtonClick(main.SynchroButton);
    EXPECT_EQ(main.InfoLabel->text(), "Baud rate is not a number");
    EXPECT_FALSE(Rec().Link().IsOpen());
    EXPECT_EQ(Rec().Mode(), RecorderMode::Stop);
}

struct ChangeCase {
    const char *name;
    Protocol from, to;
    std::vector<uint8_t> sent;
};

void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }

class ProtocolChange : public ConnectionSearch, public testing::WithParamInterface<ChangeCase> {};

// The length is given apart so that it can include the zero ending the literal: $PORZA,0,0,3*49
// with CR and LF is 17 characters, and the 18 passed adds that zero as a byte to be received.
std::vector<uint8_t> Text(const char *text, size_t length) { return std::vector<uint8_t>(text, text + length); }

TEST_P(ProtocolChange, TellsTheReceiverOnTheSelectedPort)
{
    const ChangeCase &c = GetParam();
    TMainForm &main = StartWithSimulator(c.from, 115200, "115200");
    Rec().Link().OpenPort(SerialLink::SimulatorName, 115200, Parity::None); // let the receiver see the line open
    Rec().Link().ClosePort();
    sim->ClearReceivedBytes();
    main.ProtComboBox->setCurrentIndex(int(c.to));
    main.ProtComboBoxChange(main.ProtComboBox);
    EXPECT_EQ(Rec().ProtocolKind(), c.to);
    EXPECT_TRUE(Rec().Link().IsOpen()) << "the receiver is given time to take the command";
    QElapsedTimer timer;
    timer.start();
    // The port is closed later, from the event loop, so events must run; 5 seconds bound the wait.
    while (Rec().Link().IsOpen() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(Rec().Link().IsOpen()) << "the port is closed again";
    // A closed port does not mean that the receiver has read everything yet. The timer is not
    // restarted, so both waits share the 5 seconds.
    while (sim->ReceivedBytes().size() < c.sent.size() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(sim->ReceivedBytes(), c.sent);
}

// The two hex digits after * are the XOR of the characters between $ and *. Turning the 3 into a 4
// changes 0x49 to 0x49 ^ 0x33 ^ 0x34 = 0x4E, so a changed sentence needs a new sum.
INSTANTIATE_TEST_SUITE_P(
    Changes, ProtocolChange,
    testing::Values(
        ChangeCase{"NmeaToBinr", Protocol::Nmea, Protocol::Binr, Text("$PORZA,0,0,3*49\r\n", 18)},
        ChangeCase{"NmeaToBinr2", Protocol::Nmea, Protocol::Binr2, Text("$PORZA,0,0,4*4E\r\n", 18)},
        ChangeCase{"BinrToNmea", Protocol::Binr, Protocol::Nmea, {0x10, 0x0B, 0, 0, 0, 0, 0, 0x02, 0x10, 0x03}},
        ChangeCase{"BinrToBinr2", Protocol::Binr, Protocol::Binr2, {0x10, 0x0B, 0, 0, 0, 0, 0, 0x05, 0x10, 0x03}},
        ChangeCase{"Binr2ToNmea", Protocol::Binr2, Protocol::Nmea,
                   {0xA5, 0x5A, 0xB5, 0x5B, 0x07, 0x00, 0x02, 0x00, 0x02, 0, 0, 0, 0, 0x60, 0x24}},
        ChangeCase{"Binr2ToBinr", Protocol::Binr2, Protocol::Binr,
                   {0xA5, 0x5A, 0xB5, 0x5B, 0x07, 0x00, 0x02, 0x00, 0x04, 0, 0, 0, 0, 0xE5, 0xE9}}),
    [](const testing::TestParamInfo<ChangeCase> &info) { return info.param.name; });

struct NameCase {
    const char *device;
    const char *port;
    const char *expected;
};

TEST(DeviceFileName, NeverLeavesTheCurrentFolder)
{
    // The device gives its first word without slashes, dots and control characters, or "receiver"
    // when nothing is left. In the plain tty, SIM and NONE rows the port loses its first three
    // characters: ttyUSB0 leaves USB0, SIM leaves nothing and NONE leaves E. The literal
    // "a\x01\x1f" "b" is split because \x1fb would be read as one escape.
    const NameCase cases[] = {
        {"RX-7 v2.1", "ttyUSB0 - FT232R", "RX-7_cUSB0.dat"},
        {"../../etc/passwd x", "ttyS3 - 16550A", "etcpasswd_cS3.dat"},
        {"/tmp/evil", "ttyACM1 - modem", "tmpevil_cACM1.dat"},
        {"..\\..\\win", "ttyS0", "win_cS0.dat"},
        {"a\x01\x1f" "b", "SIM   - simulated receiver", "ab_c.dat"},
        {"..", "ttyUSB0", "receiver_cUSB0.dat"},
        {"", "NONE", "receiver_cE.dat"},
        // Typed device paths give the number of the device they name.
        {"RX-7", "/dev/pts/7", "RX-7_c7.dat"},
        {"RX-7", "/no/such/folder/ttyACM3", "RX-7_cACM3.dat"},
        // A network address gives its port: the name keeps a single dot.
        {"RX-7", "tcp://192.168.1.20:5017", "RX-7_c5017.dat"},
        {"RX-7", "tcp://[::1]:2000", "RX-7_c2000.dat"},
    };
    for (const NameCase &c : cases) {
        const QString name = DeviceFileName(c.device, c.port, ".dat");
        EXPECT_EQ(name, c.expected) << c.device;
        // Having no slash keeps the file in the current folder; having no leading dot rules out
        // ".." and hidden names.
        EXPECT_FALSE(name.contains('/'));
        EXPECT_FALSE(name.startsWith('.'));
    }
}

} // namespace
