#pragma once
// The serial link to the receiver: the port list, one open port with the
// program's line settings, command writes, baud changes, and the reader
// thread that hands received chunks to a sink.
//
// Line settings: raw bytes, 8 data bits, 1 stop bit, the given parity, no
// flow control, DTR and RTS low, any baud rate the driver accepts. The
// device is opened for exclusive use: TIOCEXCL, and an exclusive flock that
// holds back root too (a second recorder under a unit without User=).

#include "parity.h"
#include "read_thread.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class PortResult : int32_t {
    Ok = 0,
    InvalidName,     // not a plain serial device name, or not a simulator pty path
    InvalidArgument, // baud rate 0, a write longer than WriteCapacity
    NotOpen,
    NotFound,        // no such device
    Busy,            // held exclusively by another program
    AccessDenied,
    NotSerial,       // not a terminal device
    Unsupported,     // the driver refused a setting
    Lost,            // the device went away (unplugged, hung up)
    TimedOut,
    Failed,
    Refused,         // a network address where nothing takes the connection
    UnknownHost,     // a network address that does not resolve or cannot be reached
};

// The one place where an errno value becomes a result.
PortResult MapErrno(int error);
const char *PortResultName(PortResult result); // "Ok", "Busy", ...

// ---- port list ----

struct SerialDevice {
    std::string name;        // "ttyUSB0"
    std::string description; // its stable name in /dev/serial/by-id, the USB product or the driver's name
    bool accessible = true;  // this user may read and write it
};

// Where the port list looks; tests give folders of their own.
struct DeviceFolders {
    const char *ttyClass = "/sys/class/tty";
    const char *byId = "/dev/serial/by-id";
    const char *dev = "/dev";
};

// Serial devices under the tty class folder: entries with a device link
// (except the kernel's console and serial-core ports of unknown type, with
// no hardware behind them), and Bluetooth "rfcomm" ports. Ordered by name,
// numbers compared as numbers. Reads sysfs and the links only; opens nothing.
std::vector<SerialDevice> ScanSerialDevices(const DeviceFolders &folders = {});

// "name - description"; a name shorter than 5 characters gets two blanks
// appended first, so "COM7" gives "COM7   - Serial2", "COM12" "COM12 - ...".
std::string FormatPortEntry(const std::string &name, const std::string &description);

// The port name of an entry: its text up to the first blank.
std::string PortNameOfEntry(const std::string &entry);

// An entry for each serial device of this machine: "ttyUSB0 - usb-FTDI_...",
// with "no access: " before the description of one this user may not open.
std::vector<std::string> ListPorts();
// The marking of an entry whose device this user may not open.
constexpr const char *NoAccessMark = "no access: ";

// A name OpenPort accepts: 1 to 31 of [A-Za-z0-9_.-], not starting with
// a point. Whether such a device exists is checked on opening.
bool IsPlainPortName(const char *name);

// A path OpenPortPath accepts: "/dev/pts/" and decimal digits.
bool IsPtyPath(const char *path);

// Whether a device is a terminal the program may open: a pseudo-terminal,
// or a tty-class device with hardware behind it that is not the console.
// Reads sysfs only.
bool IsSerialTerminal(unsigned major, unsigned minor);

// ---- the open port ----

class SerialPort {
public:
    static constexpr size_t WriteCapacity = 1024;
    static constexpr int WriteTimeoutMs = 1000;

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // Opens "/dev/" + name, where name is a serial device of
    // /sys/class/tty other than the console. With a sink, a reader thread
    // starts and hands everything received to it. An open port is closed first.
    // On failure no port is left open.
    PortResult OpenPort(const char *name, uint32_t baud, Parity parity,
                        std::shared_ptr<ReadThreadSink> sink = nullptr);
    // The same for the slave side of the simulator's pty, as the simulator
    // reported it; nothing but "/dev/pts/N" is accepted.
    PortResult OpenPortPath(const char *ptyPath, uint32_t baud, Parity parity,
                            std::shared_ptr<ReadThreadSink> sink = nullptr);
    // A device path the user typed ("/dev/ttyACM0", "/dev/serial/by-id/...",
    // a pty of another program): through its links it must lead to a
    // character device under /dev that IsSerialTerminal; nothing else is opened.
    PortResult OpenTypedPath(const char *path, uint32_t baud, Parity parity,
                             std::shared_ptr<ReadThreadSink> sink = nullptr);

    // Stops the reader, waits for its thread to end (see ReadThread) and
    // closes the device. Harmless when nothing is open.
    void ClosePort();

    // Changes the baud rate and keeps every other setting.
    PortResult SetPortBaud(uint32_t baud);
    // The output baud rate the driver holds now.
    PortResult PortBaud(uint32_t *baud) const;

    // Writes count bytes (at most WriteCapacity) within WriteTimeoutMs.
    // written: how many went out; TimedOut when not all did in time.
    // With waitMs 0 it takes what the driver takes at once and never waits.
    PortResult WritePort(const uint8_t *bytes, size_t count, size_t *written, int waitMs = WriteTimeoutMs);

    bool IsOpen() const { return fd_ >= 0; }
    // False when no reader was started or it has ended (port lost).
    bool ReaderRunning() const { return reader_ && !reader_->Finished(); }
    int Descriptor() const { return fd_; }

private:
    PortResult OpenDevice(const char *path, uint32_t baud, Parity parity,
                          std::shared_ptr<ReadThreadSink> sink);

    int fd_ = -1;
    std::unique_ptr<ReadThread> reader_;
};
