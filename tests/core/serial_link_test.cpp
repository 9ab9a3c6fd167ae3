/*
 * Exercises the serial port and its reader thread against a pseudo-terminal: the test holds the
 * master side as the device, and the port opens the slave by its path. Received bytes travel from
 * the master through the reader's thread into a sink, which stores them under a mutex and wakes
 * the test's thread through a condition variable. Some sinks also set a latch in their destructor,
 * which tells a test that the reader has let go of them. The checks of names, list entries and the
 * device scan need no terminal; the scan runs on a made-up sysfs tree. Waits for data and for a
 * thread's end share one long guard time, so a deadlock fails a test instead of hanging the run.
 */
#include "read_thread.h"
#include "scratch_folder.h"
#include "serial_port.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

// googletest finds this by argument-dependent lookup, so it has to stand in the namespace of
// PortResult and not in the unnamed one below. A failed comparison then prints the result's name
// instead of a bare value.
void PrintTo(PortResult result, std::ostream *out)
{
    *out << PortResultName(result);
}

namespace {

namespace fs = std::filesystem;

// Only a guard against hangs; nothing is measured against it.
constexpr auto Guard = std::chrono::seconds(60);

// A one-shot event. Once set it stays set, so a Wait that begins after Set returns at once, and
// several threads may wait for the same event.
struct Latch {
    void Set()
    {
        // Setting the flag under the mutex closes the gap between a waiter's look at the flag and
        // its going to sleep; a notification falling into that gap would be lost.
        std::lock_guard<std::mutex> lock(m);
        set = true;
        cv.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m);
        // The predicate covers spurious wakeups as well as a Set that came first. The return value
        // is the flag itself, so false means that the guard time ran out.
        return cv.wait_for(lock, Guard, [this] { return set; });
    }
    std::mutex m;
    std::condition_variable cv;
    bool set = false;
};

// Runs fn on a thread of its own; false when it does not return (a deadlock).
bool CompletesWithin(std::function<void()> fn)
{
    // Shared by the caller and the thread, because after a timeout the caller returns while the
    // thread may still be running; a later Set must still find the latch alive.
    auto done = std::make_shared<Latch>();
    // Detached, since a thread stuck in fn could not be joined, and destroying a joinable
    // std::thread terminates the program.
    std::thread([fn, done] {
        fn();
        done->Set();
    }).detach();
    return done->Wait();
}

// Stores what the reader hands over. The callbacks run on the reader's thread while the test looks
// at the fields from its own, so a test takes the mutex before it reads them directly.
class RecordingSink : public ReadThreadSink {
public:
    explicit RecordingSink(std::shared_ptr<Latch> ended = nullptr) : ended_(std::move(ended)) {}
    // Runs when the last shared pointer goes. Once a test has given up its own pointer, the latch
    // therefore reports that the reader's side has dropped the sink too.
    ~RecordingSink() override
    {
        if (ended_)
            ended_->Set();
    }

    void OnData(const uint8_t *bytes, int32_t count) override
    {
        std::lock_guard<std::mutex> lock(m);
        // Chunks are appended in the order of the calls, so the vector holds the plain byte stream
        // however the reads happened to split it.
        received.insert(received.end(), bytes, bytes + count);
        largestChunk = std::max(largestChunk, count);
        cv.notify_all();
    }
    void OnLineError() override
    {
        std::lock_guard<std::mutex> lock(m);
        // No notification here, because no wait depends on this counter.
        ++lineErrors;
    }
    void OnPortLost() override
    {
        std::lock_guard<std::mutex> lock(m);
        ++lost;
        cv.notify_all();
    }

    bool WaitForBytes(size_t count)
    {
        std::unique_lock<std::mutex> lock(m);
        // At least count, not exactly: the reader decides where chunks end, so one hand-over may
        // carry the total past the number waited for.
        return cv.wait_for(lock, Guard, [&] { return received.size() >= count; });
    }
    bool WaitForLost()
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, Guard, [&] { return lost > 0; });
    }

    std::mutex m;
    std::condition_variable cv;
    std::vector<uint8_t> received;
    int32_t largestChunk = 0;
    int lineErrors = 0;
    // A counter rather than a flag, so that a test can tell a single report of the loss from a
    // repeated one.
    int lost = 0;

private:
    std::shared_ptr<Latch> ended_;
};

// A hand-over that lasts until the test's thread releases it.
struct HandOver {
    std::mutex m;
    std::condition_variable cv;
    // Points at the reader's own chunk, not at a copy. The test reads through it while the
    // hand-over is still blocked.
    const uint8_t *bytes = nullptr;
    int32_t count = 0;
    // The test waits for this to become 1 and checks after the close that it is still 1, which
    // shows that no second hand-over took place.
    int calls = 0;
    // Stays true once set, so a further hand-over would pass straight through instead of blocking
    // again.
    bool released = false;
};

// Holds the reader's thread inside OnData until the test releases it, which makes a close that has
// to wait for a hand-over observable. The state lives in a shared HandOver because the sink goes
// away with the reader, while the test still needs the values afterwards.
class BlockingSink : public ReadThreadSink {
public:
    BlockingSink(std::shared_ptr<HandOver> handOver, std::shared_ptr<Latch> ended)
        : handOver_(std::move(handOver)), ended_(std::move(ended))
    {
    }
    // Unlike the recording sink this one needs a latch: the pointer is used without a check for
    // null.
    ~BlockingSink() override { ended_->Set(); }

    void OnData(const uint8_t *bytes, int32_t count) override
    {
        std::unique_lock<std::mutex> lock(handOver_->m);
        handOver_->bytes = bytes;
        handOver_->count = count;
        ++handOver_->calls;
        handOver_->cv.notify_all();
        // Waiting gives up the mutex, so the test can read the fields and set the flag meanwhile.
        // There is no time limit: the reader stays here until the test releases it.
        handOver_->cv.wait(lock, [this] { return handOver_->released; });
    }
    void OnLineError() override {}
    void OnPortLost() override {}

private:
    std::shared_ptr<HandOver> handOver_;
    std::shared_ptr<Latch> ended_;
};

// The "device": the master side of a pty; the port opens the slave by path.
class PtyLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        int slave = -1;
        char name[128] = {};
        // openpty writes the slave's path into name, for example /dev/pts/5. The null arguments
        // leave the terminal settings and the window size at their defaults.
        ASSERT_EQ(openpty(&master_, &slave, name, nullptr, nullptr), 0);
        // The test keeps just the master. The pty exists as long as that is open, and the port
        // under test opens the slave again by its path.
        close(slave);
        slavePath_ = name;
    }
    void TearDown() override
    {
        // The port goes before the master, so that a reader still running is ended by ClosePort
        // and not by the hang-up that closing the master causes.
        port_.ClosePort();
        CloseMaster();
    }

    void CloseMaster()
    {
        if (master_ >= 0)
            close(master_);
        // Marks the master as closed, so that the call in TearDown does nothing after a test has
        // already pulled the cable itself.
        master_ = -1;
    }

    void WriteToPort(const std::vector<uint8_t> &bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            // write may take a part of the bytes, hence the loop. The master is in blocking mode,
            // so a full queue makes the call wait for the port to read rather than fail.
            const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
            ASSERT_GT(n, 0);
            done += size_t(n);
        }
    }

    std::vector<uint8_t> ReadFromPort(size_t count)
    {
        std::vector<uint8_t> bytes;
        uint8_t chunk[4096];
        while (bytes.size() < count) {
            pollfd p{master_, POLLIN, 0};
            // The master's read would block for good if the bytes did not come, so poll bounds the
            // wait. On a timeout the result is shorter than count, and the caller's comparison
            // fails.
            if (poll(&p, 1, int(std::chrono::milliseconds(Guard).count())) != 1)
                break;
            // Asks for no more than is still missing; bytes beyond count stay queued in the pty
            // for a later call.
            const ssize_t n = read(master_, chunk, std::min(sizeof chunk, count - bytes.size()));
            if (n <= 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        return bytes;
    }

    int master_ = -1;
    std::string slavePath_;
    SerialPort port_;
};

std::vector<uint8_t> EveryByteValue()
{
    // Contains the control characters that a terminal in its default mode would act on or
    // translate, such as 0x03, 0x0D and 0x11, so one missing raw setting changes or swallows a
    // byte.
    std::vector<uint8_t> bytes(256);
    for (int i = 0; i < 256; ++i)
        bytes[i] = uint8_t(i);
    return bytes;
}

// ---- names and paths ----

struct NameCase {
    const char *name;
    PortResult expected;
};

// The two refusals differ: InvalidName is for text that has not the form of a plain name, NotFound
// for a well-formed name that belongs to no listed serial device. That holds for names like tty
// and console too, although /dev normally has them.
TEST(SerialPortNames, OnlyListedSerialDevicesOpen)
{
    const NameCase cases[] = {
        {nullptr, PortResult::InvalidName},
        {"", PortResult::InvalidName},
        {"..", PortResult::InvalidName},
        {".hidden", PortResult::InvalidName},
        {"../etc/passwd", PortResult::InvalidName},
        {"ttyUSB0/..", PortResult::InvalidName},
        {"ttyS0..x", PortResult::InvalidName},
        {"/dev/ttyS0", PortResult::InvalidName},
        {"pts/0", PortResult::InvalidName},
        {"tty USB0", PortResult::InvalidName},
        {"ttyS0\n", PortResult::InvalidName},
        {"ttyUSB01234567890123456789012345", PortResult::InvalidName}, // 32 characters
        // Plain names, but not serial devices with hardware behind them.
        {"NONE", PortResult::NotFound},
        {"tty", PortResult::NotFound},
        {"tty0", PortResult::NotFound},
        {"console", PortResult::NotFound},
        {"ptmx", PortResult::NotFound},
        {"stdin", PortResult::NotFound},
        {"ttyNOSUCH7", PortResult::NotFound},
    };
    for (const NameCase &c : cases) {
        SerialPort port;
        EXPECT_EQ(port.OpenPort(c.name, 9600, Parity::None), c.expected)
            << (c.name ? c.name : "(null)");
        EXPECT_FALSE(port.IsOpen());
    }
}

// The accepted form is /dev/pts/ followed by digits alone. Nine digits still pass as a form and
// end in NotFound because there is no such pty; ten digits are refused as InvalidName.
TEST(SerialPortNames, OnlySimulatorPtyPathsOpen)
{
    const NameCase cases[] = {
        {nullptr, PortResult::InvalidName},
        {"/etc/passwd", PortResult::InvalidName},
        {"/dev/pts/../../etc/passwd", PortResult::InvalidName},
        {"/dev/pts/", PortResult::InvalidName},
        {"/dev/pts/ptmx", PortResult::InvalidName},
        {"/dev/pts/1x", PortResult::InvalidName},
        {"/dev/pts/1/", PortResult::InvalidName},
        {"dev/pts/1", PortResult::InvalidName},
        {"/dev/tty", PortResult::InvalidName},
        {"/dev/pts/1234567890", PortResult::InvalidName},
        {"/dev/pts/999999999", PortResult::NotFound},
    };
    for (const NameCase &c : cases) {
        SerialPort port;
        EXPECT_EQ(port.OpenPortPath(c.name, 9600, Parity::None), c.expected)
            << (c.name ? c.name : "(null)");
        EXPECT_FALSE(port.IsOpen());
    }
}

// ---- the port list ----

TEST(PortEntries, ShortNamesArePaddedAndTheNameComesBack)
{
    // The padding does not reach a common column: COM7 and SIM both get three blanks before the
    // dash, so the dash of SIM stands one place further left. Names of five characters or more,
    // such as COM12 and ttyUSB0, get one blank and are not cut.
    struct Case {
        const char *name, *description, *entry;
    } const cases[] = {
        {"COM7", "Serial2", "COM7   - Serial2"},
        {"COM12", "Serial0", "COM12 - Serial0"},
        {"SIM", "simulated receiver", "SIM   - simulated receiver"},
        {"ttyS0", "serial", "ttyS0 - serial"},
        {"ttyUSB0", "USB serial adapter", "ttyUSB0 - USB serial adapter"},
    };
    for (const Case &c : cases) {
        const std::string entry = FormatPortEntry(c.name, c.description);
        EXPECT_EQ(entry, c.entry);
        EXPECT_EQ(PortNameOfEntry(entry), c.name);
    }
    // Text without a separator comes back whole.
    EXPECT_EQ(PortNameOfEntry("NONE"), "NONE");
}

// Builds a small model of the tree that the scan reads: class/<name>/device links to a directory
// under devices, and a driver link there names the driver. The helpers create missing parent
// folders, so a test can list its files in a natural order.
class SysfsTree : public ::testing::Test {
protected:
    fs::path Dir(const std::string &relative)
    {
        fs::create_directories(root_ / relative);
        return root_ / relative;
    }
    void Text(const std::string &relative, const std::string &text)
    {
        fs::create_directories((root_ / relative).parent_path());
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before the scan looks for it.
        std::ofstream(root_ / relative) << text;
    }
    // class/<name> with a device link to devices/<device>.
    void Tty(const std::string &name, const std::string &device)
    {
        Dir("class/" + name);
        // Dir creates the target and returns its path. From there a scan can climb to the parent
        // directories, where the product name and the UART's real driver are placed.
        fs::create_symlink(Dir("devices/" + device), root_ / "class" / name / "device");
    }
    void Driver(const std::string &device, const std::string &driver)
    {
        fs::create_symlink(Dir("bus/drivers/" + driver), Dir("devices/" + device) / "driver");
    }

    // Has to be declared before root_, which is initialised from it: members are built in the
    // order of their declaration.
    ScratchFolder scratch_{"talvenor-sysfs"};
    const fs::path root_ = scratch_.Path();
};

TEST_F(SysfsTree, ScanNamesUsbProductsAndDriversAndSkipsNonPorts)
{
    // USB adapters: the product name sits on the USB device above the port.
    Tty("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0");
    Text("devices/usb1/1-1/product", "USB serial adapter\n");
    Driver("usb1/1-1/1-1:1.0/ttyUSB0", "adapter_sio");
    Tty("ttyUSB10", "usb1/1-3/1-3:1.0/ttyUSB10");
    Text("devices/usb1/1-3/product", "Adapter ten\n");
    Tty("ttyUSB2", "usb1/1-4/1-4:1.0/ttyUSB2");
    Text("devices/usb1/1-4/product", "Adapter two\n");
    // Here the device link points at the USB interface itself, one level below the product file.
    // For the ttyUSB ports above it is two levels.
    Tty("ttyACM0", "usb1/1-2/1-2:1.0");
    Text("devices/usb1/1-2/product", "GNSS receiver\n");
    // A UART: the serial core's "port" device, its parent with the real driver.
    Tty("ttyS2", "pnp0/00:02/00:02:0/00:02:0.0");
    // The name "port" must not become the description. The driver wanted is two directories
    // further up, and the expected text is its name, "serial".
    Driver("pnp0/00:02/00:02:0/00:02:0.0", "port");
    Driver("pnp0/00:02", "serial");
    Text("class/ttyS2/type", "4\n");
    // Skipped: the kernel's console, a port with no UART, a virtual console.
    Tty("ttyS0", "pnp0/00:00/00:00:0/00:00:0.0");
    Text("class/ttyS0/console", "Y\n");
    Tty("ttyS1", "platform/serial8250/serial8250:0/serial8250:0.1");
    Text("class/ttyS1/type", "0\n");
    Dir("class/tty1");
    // A Bluetooth port has no device of its own.
    Dir("class/rfcomm0");
    // The stable names: links in by-id to the devices.
    for (const char *name : {"ttyUSB0", "ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS2", "rfcomm0"})
        Text(std::string("dev/") + name, "");
    fs::create_directories(root_ / "by-id");
    // The link's name is expected as the description of ttyACM0, so it takes precedence over the
    // product name "GNSS receiver" written above.
    fs::create_symlink(root_ / "dev" / "ttyACM0", root_ / "by-id" / "usb-GNSS_receiver_1234-if00");
    fs::remove(root_ / "dev" / "ttyUSB2"); // gone from /dev: not to be opened

    std::vector<std::string> found;
    // The scan gets bare character pointers, so the strings behind them are kept in named
    // variables that live through the call.
    const std::string classDir = (root_ / "class").string(), byId = (root_ / "by-id").string(),
                      dev = (root_ / "dev").string();
    for (const SerialDevice &d : ScanSerialDevices({classDir.c_str(), byId.c_str(), dev.c_str()}))
        found.push_back(d.name + "|" + d.description + (d.accessible ? "" : "|no access"));
    // Numbers in names sort by value: ttyUSB2 comes before ttyUSB10, where a plain string
    // comparison would reverse them.
    const std::vector<std::string> expected = {
        "rfcomm0|Bluetooth serial port",
        "ttyACM0|usb-GNSS_receiver_1234-if00",
        "ttyS2|serial",
        "ttyUSB0|USB serial adapter",
        "ttyUSB2|Adapter two|no access",
        "ttyUSB10|Adapter ten",
    };
    EXPECT_EQ(found, expected);
}

// What the machine has is unknown, so the test checks the agreement of two functions: a listed
// entry must yield a plain name that the scan also found. An empty list passes.
TEST(PortList, ListsTheSerialDevicesOfThisMachine)
{
    const std::vector<SerialDevice> devices = ScanSerialDevices();
    for (const std::string &entry : ListPorts()) {
        const std::string name = PortNameOfEntry(entry);
        EXPECT_TRUE(IsPlainPortName(name.c_str())) << entry;
        EXPECT_TRUE(std::any_of(devices.begin(), devices.end(),
                                [&](const SerialDevice &d) { return d.name == name; }))
            << entry;
    }
}

// ---- the open port ----

TEST_F(PtyLink, LineSettingsAreRawWithTheGivenParity)
{
    // A pty keeps PARODD but clears PARENB, so odd is all it can show.
    struct Case {
        Parity parity;
        tcflag_t odd;
    } const cases[] = {
        {Parity::None, 0},
        {Parity::Odd, PARODD},
        {Parity::Even, 0},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(port_.OpenPortPath(slavePath_.c_str(), 115200, c.parity), PortResult::Ok);
        termios t{};
        ASSERT_EQ(tcgetattr(port_.Descriptor(), &t), 0);
        // CSIZE is a field of several bits and CS8 one of its values, so the whole field is
        // compared instead of testing a bit.
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(t.c_cflag & PARODD, c.odd);
        EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), 0u);
        // These flags would alter or swallow input: IXON takes 0x11 and 0x13 as flow control,
        // ICRNL turns 0x0D into 0x0A, and ISTRIP clears the eighth bit.
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK), 0u);
        // ICANON would hold input back until a line ends, and ISIG would turn a data byte such as
        // 0x03 into a signal.
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        port_.ClosePort();
    }
}

// A typed path opens a terminal, also through links; nothing else opens.
TEST_F(PtyLink, TypedPathsOpenOnlyTerminals)
{
    // The process id keeps the folders of test runs going on at the same time apart.
    const fs::path links = fs::temp_directory_path() / ("talvenor_links_" + std::to_string(getpid()));
    fs::create_directories(links);
    fs::create_symlink(slavePath_, links / "usb-receiver-if00");
    fs::create_symlink("/etc/passwd", links / "not-a-device");
    struct TypedCase {
        std::string path;
        PortResult expected;
    };
    // A link gives the result of its target: the one to the pty opens, the one to /etc/passwd is
    // refused with InvalidName just like the file itself. A non-serial device under /dev is
    // NotSerial instead.
    const TypedCase cases[] = {
        {slavePath_, PortResult::Ok},
        {(links / "usb-receiver-if00").string(), PortResult::Ok},
        {"/dev/null", PortResult::NotSerial},
        {"/dev/tty", PortResult::NotSerial},
        {"/dev/ptmx", PortResult::NotSerial},
        {"/etc/passwd", PortResult::InvalidName},
        {(links / "not-a-device").string(), PortResult::InvalidName},
        {"/dev/no-such-port", PortResult::NotFound},
    };
    for (const TypedCase &c : cases) {
        SerialPort port;
        EXPECT_EQ(port.OpenTypedPath(c.path.c_str(), 9600, Parity::None), c.expected) << c.path;
        EXPECT_EQ(port.IsOpen(), c.expected == PortResult::Ok) << c.path;
    }
    fs::remove_all(links);
}

TEST_F(PtyLink, AnyBaudRateIsSetAndKept)
{
    EXPECT_EQ(port_.OpenPortPath(slavePath_.c_str(), 0, Parity::None), PortResult::InvalidArgument);
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(port_.SetPortBaud(9600), PortResult::NotOpen);

    // 14400 and 250000 have no speed constant in Linux's termios.h, so they show that a rate need
    // not be one of the predefined ones.
    const uint32_t rates[] = {4800, 14400, 115200, 250000, 921600};
    for (uint32_t open : rates) {
        ASSERT_EQ(port_.OpenPortPath(slavePath_.c_str(), open, Parity::None), PortResult::Ok);
        uint32_t baud = 0;
        ASSERT_EQ(port_.PortBaud(&baud), PortResult::Ok);
        EXPECT_EQ(baud, open);
        // Picks a rate that differs from the one opened with, 921600 for 14400 and 14400 for the
        // others; otherwise a change that did nothing would go unnoticed.
        const uint32_t changed = open == 14400 ? 921600 : 14400;
        ASSERT_EQ(port_.SetPortBaud(changed), PortResult::Ok);
        // The refused zero must leave the line alone: the query that follows still has to return
        // the rate set before it.
        EXPECT_EQ(port_.SetPortBaud(0), PortResult::InvalidArgument);
        ASSERT_EQ(port_.PortBaud(&baud), PortResult::Ok);
        EXPECT_EQ(baud, changed);
        port_.ClosePort();
    }
}

TEST_F(PtyLink, WritesReachTheDeviceUnchanged)
{
    const std::vector<uint8_t> bytes = EveryByteValue();
    // A value no write here produces, so the check below proves that the call set the count to 0
    // even though it failed.
    size_t written = 99;
    EXPECT_EQ(port_.WritePort(bytes.data(), bytes.size(), &written), PortResult::NotOpen);
    EXPECT_EQ(written, 0u);

    ASSERT_EQ(port_.OpenPortPath(slavePath_.c_str(), 115200, Parity::None), PortResult::Ok);
    ASSERT_EQ(port_.WritePort(bytes.data(), bytes.size(), &written), PortResult::Ok);
    EXPECT_EQ(written, bytes.size());
    EXPECT_EQ(ReadFromPort(bytes.size()), bytes);

    // One byte above the capacity is refused as a whole; the count of 0 shows that no part of it
    // was sent.
    std::vector<uint8_t> tooLong(SerialPort::WriteCapacity + 1, 0x55);
    EXPECT_EQ(port_.WritePort(tooLong.data(), tooLong.size(), &written), PortResult::InvalidArgument);
    EXPECT_EQ(written, 0u);
}

TEST_F(PtyLink, WriteThatCannotCompleteIsReportedAsTimedOut)
{
    ASSERT_EQ(port_.OpenPortPath(slavePath_.c_str(), 115200, Parity::None), PortResult::Ok);
    // Nobody reads the device, so its queue fills and a write stalls.
    const std::vector<uint8_t> block(SerialPort::WriteCapacity, 0x42);
    PortResult result = PortResult::Ok;
    size_t written = 0;
    // The limit keeps a port that never stalls from looping for ever. The first result other than
    // Ok ends the loop, and the count then belongs to that write, which must have fallen short of
    // a block.
    for (int i = 0; i < 10000 && result == PortResult::Ok; ++i)
        result = port_.WritePort(block.data(), block.size(), &written);
    EXPECT_EQ(result, PortResult::TimedOut);
    EXPECT_LT(written, block.size());
}

// Root too: the tests run as root, as a system service without User= does.
TEST_F(PtyLink, SecondOpenOfAnOpenPortIsRefused)
{
    ASSERT_EQ(port_.OpenPortPath(slavePath_.c_str(), 9600, Parity::None), PortResult::Ok);
    SerialPort second;
    // The kernel lets a privileged process past the exclusive mark, so for root this Busy cannot
    // rest on that mark alone.
    EXPECT_EQ(second.OpenPortPath(slavePath_.c_str(), 9600, Parity::None), PortResult::Busy);
    int exclusive = 0;
    ASSERT_EQ(ioctl(port_.Descriptor(), TIOCGEXCL, &exclusive), 0);
    EXPECT_NE(exclusive, 0) << "the refused open left the holder's exclusive mark alone";
    port_.ClosePort();
    // The same object that was refused opens now, so the failed attempt left nothing behind in it.
    EXPECT_EQ(second.OpenPortPath(slavePath_.c_str(), 9600, Parity::None), PortResult::Ok);
}

// The reader is woken from its wait on the descriptor and ended: the port is
// free the moment ClosePort returns.
TEST_F(PtyLink, PortWithAReaderIsFreeOnceClosed)
{
    // The repetition catches the reader at varying moments. A reader that still held the port
    // after the close would make the next round's open fail.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(port_.OpenPortPath(slavePath_.c_str(), 9600, Parity::None, std::make_shared<RecordingSink>()),
                  PortResult::Ok)
            << "opening " << i;
        std::this_thread::sleep_for(std::chrono::microseconds(200)); // the reader is in its wait
        port_.ClosePort();
    }
}

// ---- the reader ----

TEST_F(PtyLink, ReaderDeliversEveryByteInOrder)
{
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_EQ(port_.OpenPortPath(slavePath_.c_str(), 921600, Parity::None, sink), PortResult::Ok);
    EXPECT_TRUE(port_.ReaderRunning());

    std::mt19937 random(20480);
    std::vector<uint8_t> stream(1 << 20);
    for (uint8_t &b : stream)
        b = uint8_t(random());
    // Writes of 1 to 30000 bytes make the reader meet the stream at varying boundaries. After the
    // thread has started, the generator is used by it alone.
    std::thread device([&] {
        std::uniform_int_distribution<size_t> size(1, 30000);
        size_t done = 0;
        while (done < stream.size()) {
            const size_t n = std::min(size(random), stream.size() - done);
            WriteToPort(std::vector<uint8_t>(stream.begin() + done, stream.begin() + done + n));
            done += n;
        }
    });
    const bool arrived = sink->WaitForBytes(stream.size());
    // Joined before the assertion: a failed ASSERT_TRUE leaves the test, and the destructor of a
    // thread not yet joined would terminate the program.
    device.join();
    ASSERT_TRUE(arrived);

    std::lock_guard<std::mutex> lock(sink->m);
    EXPECT_TRUE(sink->received == stream);
    EXPECT_LE(sink->largestChunk, ReadThread::BufferSize);
    EXPECT_EQ(sink->lineErrors, 0); // a pty keeps no error counters
    EXPECT_EQ(sink->lost, 0);
}

TEST_F(PtyLink, PulledCableEndsTheReaderAndIsReportedOnce)
{
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_EQ(port_.OpenPortPath(slavePath_.c_str(), 115200, Parity::None, sink), PortResult::Ok);
    const std::vector<uint8_t> bytes = EveryByteValue();
    WriteToPort(bytes);
    // The data has to be in before the hang-up, so that the comparison at the end does not race
    // with the loss of the line.
    ASSERT_TRUE(sink->WaitForBytes(bytes.size()));

    CloseMaster();
    ASSERT_TRUE(sink->WaitForLost());
    const auto deadline = std::chrono::steady_clock::now() + Guard;
    // The report may wake the test while the reader is still on its way out, so the end of the
    // thread is polled for.
    while (port_.ReaderRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(port_.ReaderRunning());

    size_t written = 0;
    // Lost, not NotOpen: after the cable is pulled the port still counts as open until ClosePort
    // is called.
    EXPECT_EQ(port_.WritePort(bytes.data(), 16, &written), PortResult::Lost);
    port_.ClosePort();
    std::lock_guard<std::mutex> lock(sink->m);
    EXPECT_EQ(sink->lost, 1);
    EXPECT_EQ(sink->received, bytes);
}

// Closing the port ends its reader before it returns: from its wait at
// once, from a hand-over when that returns. Nothing of the closed port's
// reader runs afterwards (its sink is gone), the chunk under way is left
// alone meanwhile, and the port opens again for a new reader.
TEST_F(PtyLink, CloseEndsTheReaderAndOnlyWaitsForTheHandOverUnderWay)
{
    auto idleEnded = std::make_shared<Latch>();
    auto idle = std::make_shared<RecordingSink>(idleEnded);
    ASSERT_EQ(port_.OpenPortPath(slavePath_.c_str(), 115200, Parity::None, idle), PortResult::Ok);
    WriteToPort({1, 2, 3});
    ASSERT_TRUE(idle->WaitForBytes(3)); // it has been round its loop: back in its wait
    // The test gives up its own reference before the close, so the latch in the destructor depends
    // on the reader's side alone.
    idle.reset();
    ASSERT_TRUE(CompletesWithin([&] { port_.ClosePort(); })) << "a reader in its wait is woken";
    {
        // Looks at the flag without waiting for it: the sink has to be gone by the time ClosePort
        // has returned, not some time later.
        std::lock_guard<std::mutex> lock(idleEnded->m);
        EXPECT_TRUE(idleEnded->set) << "the reader's thread and its sink are gone once the close returns";
    }

    auto handOver = std::make_shared<HandOver>();
    auto firstEnded = std::make_shared<Latch>();
    ASSERT_EQ(port_.OpenPortPath(slavePath_.c_str(), 115200, Parity::None,
                                 std::make_shared<BlockingSink>(handOver, firstEnded)),
              PortResult::Ok);
    const std::vector<uint8_t> first(300, 0xA5);
    WriteToPort(first);
    {
        std::unique_lock<std::mutex> lock(handOver->m);
        ASSERT_TRUE(handOver->cv.wait_for(lock, Guard, [&] { return handOver->calls == 1; }));
    }
    const uint8_t *pending = handOver->bytes;
    // A copy of the chunk while the reader is held in its hand-over. Comparing it with the
    // original further down shows that the close left the buffer alone.
    const std::vector<uint8_t> chunk(pending, pending + handOver->count);

    auto closed = std::make_shared<Latch>();
    std::thread closer([this, closed] {
        port_.ClosePort();
        closed->Set();
    });
    // Gives a close that does not wait the time to return too early. If the thread starts late,
    // the check may miss such an error, but it cannot fail wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        std::lock_guard<std::mutex> lock(closed->m);
        EXPECT_FALSE(closed->set) << "the close returned while the reader was still in its hand-over";
    }
    EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), pending));
    {
        std::lock_guard<std::mutex> lock(handOver->m);
        handOver->released = true;
        handOver->cv.notify_all();
    }
    if (!closed->Wait()) {
        // The thread is still inside ClosePort and cannot be joined, and FAIL leaves the test, so
        // it has to be detached first.
        closer.detach();
        FAIL() << "the close did not return once the hand-over had";
    }
    closer.join();
    {
        std::lock_guard<std::mutex> lock(firstEnded->m);
        EXPECT_TRUE(firstEnded->set) << "the reader's thread and its sink are gone once the close returns";
    }
    EXPECT_EQ(handOver->calls, 1) << "nothing read after the close";

    auto second = std::make_shared<RecordingSink>();
    ASSERT_EQ(port_.OpenPortPath(slavePath_.c_str(), 115200, Parity::None, second), PortResult::Ok);
    // A different byte value from the first stream, so anything left over from the closed port
    // would show in the comparison.
    const std::vector<uint8_t> later(5000, 0x5A);
    WriteToPort(later);
    ASSERT_TRUE(second->WaitForBytes(later.size()));
    std::lock_guard<std::mutex> lock(second->m);
    EXPECT_EQ(second->received, later);
}

// A sink may stop and drop its reader from inside a hand-over, on the
// reader's own thread.
class DroppingSink : public RecordingSink {
public:
    using RecordingSink::RecordingSink;
    // Closes a ring of ownership: the sink owns the reader, and the reader holds the sink. OnData
    // breaks it when the first chunk comes.
    void Hold(std::unique_ptr<ReadThread> reader)
    {
        std::lock_guard<std::mutex> lock(m);
        reader_ = std::move(reader);
    }
    void OnData(const uint8_t *bytes, int32_t count) override
    {
        RecordingSink::OnData(bytes, count);
        // The reader is moved out under the mutex and destroyed after its release, so the mutex is
        // not held while the reader is taken down. A later call would find the member empty and do
        // nothing.
        std::unique_ptr<ReadThread> reader;
        {
            std::lock_guard<std::mutex> lock(m);
            reader = std::move(reader_);
        }
        reader.reset();
    }

private:
    std::unique_ptr<ReadThread> reader_;
};

TEST_F(PtyLink, ReaderDroppedFromInsideItsHandOverEnds)
{
    const int fd = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(fd, &raw), 0);
    // Without raw mode the three bytes would wait for a line end that does not come, and the 3
    // would be taken as the interrupt character.
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &raw), 0);

    auto ended = std::make_shared<Latch>();
    auto sink = std::make_shared<DroppingSink>(ended);
    PortResult result = PortResult::Failed;
    std::unique_ptr<ReadThread> reader = ReadThread::Start(fd, sink, &result);
    ASSERT_EQ(result, PortResult::Ok);
    // Comes before any data is written, so the first hand-over already finds the reader to drop.
    sink->Hold(std::move(reader));
    // From here on the sink is kept alive by the reader's side alone, so the latch is set when
    // that has let go.
    sink.reset();

    WriteToPort({1, 2, 3});
    EXPECT_TRUE(ended->Wait());
    // The test opened the descriptor and closes it, after the reader has ended; a reader still
    // waiting on it would be left with a closed number.
    close(fd);
}

} // namespace
