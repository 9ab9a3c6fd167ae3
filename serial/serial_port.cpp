/*
 * Opens a terminal device by name, pty path or typed path, claims it, sets up its line and writes
 * to it with a deadline. The three open calls close the current port, validate their own kind of
 * name and then meet in OpenDevice, which stores fd_ only after the line setup has succeeded. The
 * reader borrows fd_, so ClosePort destroys the reader before it unlocks and closes the
 * descriptor. fd_ is -1 while nothing is open, and the baud and write calls test that first.
 */
#include "serial_port.h"
#include "serial_port_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

// Takes the number as an argument, so a caller must pass errno before another call can change it.
// Codes without a case give Failed.
PortResult MapErrno(int error)
{
    switch (error) {
    case 0:
        return PortResult::Ok;
    case ENOENT:
        return PortResult::NotFound;
    case EBUSY:
        return PortResult::Busy;
    case EACCES:
    case EPERM:
    case EROFS:
        return PortResult::AccessDenied;
    case ENOTTY:
        return PortResult::NotSerial;
    case EINVAL:
    case EOPNOTSUPP:
    case ENOSYS:
        return PortResult::Unsupported;
    // Calls on a terminal that was unplugged or hung up fail with codes like these, so they count
    // as a lost port.
    case EIO:
    case ENXIO:
    case ENODEV:
    case EPIPE:
        return PortResult::Lost;
    case ETIMEDOUT:
        return PortResult::TimedOut;
    default:
        return PortResult::Failed;
    }
}

const char *PortResultName(PortResult result)
{
    // There is no default label, so a compiler can warn when a new enumerator lacks a name. A
    // value outside the enum ends at "?".
    switch (result) {
    case PortResult::Ok: return "Ok";
    case PortResult::InvalidName: return "InvalidName";
    case PortResult::InvalidArgument: return "InvalidArgument";
    case PortResult::NotOpen: return "NotOpen";
    case PortResult::NotFound: return "NotFound";
    case PortResult::Busy: return "Busy";
    case PortResult::AccessDenied: return "AccessDenied";
    case PortResult::NotSerial: return "NotSerial";
    case PortResult::Unsupported: return "Unsupported";
    case PortResult::Lost: return "Lost";
    case PortResult::TimedOut: return "TimedOut";
    case PortResult::Failed: return "Failed";
    case PortResult::Refused: return "Refused";
    case PortResult::UnknownHost: return "UnknownHost";
    }
    return "?";
}

// A slash is not in the allowed set, so the name stays a single component when a folder is put in
// front of it.
bool IsPlainPortName(const char *name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '.')
        return false;
    size_t length = 0;
    for (const char *c = name; *c != '\0'; ++c, ++length) {
        const bool allowed = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                             (*c >= '0' && *c <= '9') || *c == '_' || *c == '-' || *c == '.';
        // length is the number of characters before this one, so 31 pass and the 32nd is refused.
        if (!allowed || length == 31)
            return false;
    }
    return std::strstr(name, "..") == nullptr;
}

bool IsPtyPath(const char *path)
{
    static const char prefix[] = "/dev/pts/";
    if (path == nullptr || std::strncmp(path, prefix, sizeof prefix - 1) != 0)
        return false;
    const char *digits = path + sizeof prefix - 1;
    size_t count = 0;
    // count is tested before it grows: nine digits pass and a tenth fails. The bare prefix leaves
    // count at 0 and is refused below.
    for (; digits[count] != '\0'; ++count)
        if (digits[count] < '0' || digits[count] > '9' || count == 9)
            return false;
    return count > 0;
}

namespace {

// A device of the tty class with hardware behind it, as the port list offers.
bool IsListedSerialDevice(const char *name)
{
    // Scans afresh on each call, so a device plugged in a moment ago is found and one just removed
    // is not.
    for (const SerialDevice &device : ScanSerialDevices())
        if (device.name == name)
            return true;
    return false;
}

// The Unix 98 pseudo-terminal slaves.
constexpr unsigned FirstPtyMajor = 136;
constexpr unsigned LastPtyMajor = 143;

} // namespace

bool IsSerialTerminal(unsigned major, unsigned minor)
{
    // Ptys are accepted by number alone, since the port list leaves them out and the lookup below
    // would refuse them.
    if (major >= FirstPtyMajor && major <= LastPtyMajor)
        return true;
    char link[64];
    // This sysfs entry links to the device's own folder, whose last component is the kernel's name
    // for it: 4:64 leads to a folder ending in ttyS0, and that name is looked up in the port list.
    std::snprintf(link, sizeof link, "/sys/dev/char/%u:%u", major, minor);
    char resolved[PATH_MAX];
    if (realpath(link, resolved) == nullptr)
        return false;
    const char *slash = std::strrchr(resolved, '/');
    return slash != nullptr && IsPlainPortName(slash + 1) && IsListedSerialDevice(slash + 1);
}

SerialPort::~SerialPort()
{
    ClosePort();
}

PortResult SerialPort::OpenPort(const char *name, uint32_t baud, Parity parity,
                                std::shared_ptr<ReadThreadSink> sink)
{
    ClosePort();
    if (!IsPlainPortName(name))
        return PortResult::InvalidName;
    if (!IsListedSerialDevice(name))
        return PortResult::NotFound;
    char path[48];
    // Always fits: 5 characters of prefix, at most 31 of name and the terminator make 37 of the 48
    // bytes.
    std::snprintf(path, sizeof path, "/dev/%s", name);
    return OpenDevice(path, baud, parity, std::move(sink));
}

PortResult SerialPort::OpenPortPath(const char *ptyPath, uint32_t baud, Parity parity,
                                    std::shared_ptr<ReadThreadSink> sink)
{
    ClosePort();
    if (!IsPtyPath(ptyPath))
        return PortResult::InvalidName;
    return OpenDevice(ptyPath, baud, parity, std::move(sink));
}

PortResult SerialPort::OpenTypedPath(const char *path, uint32_t baud, Parity parity,
                                     std::shared_ptr<ReadThreadSink> sink)
{
    ClosePort();
    char resolved[PATH_MAX];
    if (path == nullptr || realpath(path, resolved) == nullptr)
        return path == nullptr ? PortResult::InvalidName : MapErrno(errno);
    // Tested on the resolved path, so a link in another folder may lead into /dev, while
    // "/dev/../etc/x" does not pass.
    if (std::strncmp(resolved, "/dev/", 5) != 0)
        return PortResult::InvalidName;
    struct stat info {};
    if (stat(resolved, &info) != 0)
        return MapErrno(errno);
    // st_rdev is the device that the node stands for; st_dev would be the file system holding the
    // node.
    if (!S_ISCHR(info.st_mode) || !IsSerialTerminal(major(info.st_rdev), minor(info.st_rdev)))
        return PortResult::NotSerial;
    return OpenDevice(resolved, baud, parity, std::move(sink));
}

PortResult SerialPort::OpenDevice(const char *path, uint32_t baud, Parity parity,
                                  std::shared_ptr<ReadThreadSink> sink)
{
    if (baud == 0)
        return PortResult::InvalidArgument;
    // O_NONBLOCK keeps open from waiting for a carrier, and both the reader and WritePort rely on
    // EAGAIN instead of blocking. O_NOCTTY keeps the port from becoming the controlling terminal,
    // whose hang-up would signal the process. O_CLOEXEC keeps executed programs from inheriting
    // the descriptor and with it the lock.
    const int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return MapErrno(errno);

    // The lock binds root as well, which TIOCEXCL does not; it goes with the
    // descriptor. Taken first: a refused opener must not clear the holder's
    // exclusive mark on its way out.
    PortResult result = PortResult::Ok;
    bool exclusive = false;
    struct stat info {};
    if (fstat(fd, &info) != 0)
        result = MapErrno(errno);
    else if (!S_ISCHR(info.st_mode))
        result = PortResult::NotSerial;
    else if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        result = errno == EWOULDBLOCK ? PortResult::Busy : MapErrno(errno);
    else if (ioctl(fd, TIOCEXCL) != 0)
        result = MapErrno(errno);
    else
        exclusive = true;
    if (result == PortResult::Ok)
        result = ApplyLineSettings(fd, baud, parity);
    // Flushed after the settings are in force and before the reader starts, so bytes received
    // under the previous rate or parity are not handed to the sink.
    if (result == PortResult::Ok)
        result = FlushLine(fd);
    if (result != PortResult::Ok) {
        if (exclusive)
            ioctl(fd, TIOCNXCL);
        close(fd);
        return result;
    }
    // Stored before the reader starts, so that ClosePort can undo the whole opening if the thread
    // cannot be created.
    fd_ = fd;

    if (sink) {
        reader_ = ReadThread::Start(fd_, std::move(sink), &result);
        if (result != PortResult::Ok)
            ClosePort();
    }
    return result;
}

void SerialPort::ClosePort()
{
    reader_.reset(); // stopped and joined: it touches the descriptor no more
    if (fd_ >= 0) {
        // The exclusive mark would outlive us while another descriptor of the
        // device stays open.
        ioctl(fd_, TIOCNXCL);
        // A flock belongs to the open file description, so a copy of the descriptor in a forked
        // child would keep it held after close; unlocking explicitly releases it for all copies.
        flock(fd_, LOCK_UN);
        close(fd_);
        fd_ = -1;
    }
}

PortResult SerialPort::SetPortBaud(uint32_t baud)
{
    if (fd_ < 0)
        return PortResult::NotOpen;
    return SetLineBaud(fd_, baud);
}

PortResult SerialPort::PortBaud(uint32_t *baud) const
{
    if (fd_ < 0)
        return PortResult::NotOpen;
    return ReadLineBaud(fd_, baud);
}

PortResult SerialPort::WritePort(const uint8_t *bytes, size_t count, size_t *written, int waitMs)
{
    *written = 0;
    if (fd_ < 0)
        return PortResult::NotOpen;
    // Refused as a whole, with nothing sent. A count of 0 passes and returns Ok without touching
    // the device.
    if (count > WriteCapacity)
        return PortResult::InvalidArgument;

    using Clock = std::chrono::steady_clock;
    // One deadline for the whole call, not one for each write, on a clock that setting the system
    // time does not move.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (*written < count) {
        // The driver may take only part: if it accepts 60 of 100 bytes, the next round offers the
        // remaining 40.
        const ssize_t n = write(fd_, bytes + *written, count - *written);
        if (n > 0) {
            *written += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return MapErrno(errno);

        // The driver's queue is full: wait for room until the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        // The remainder was rounded up, so 0.3 ms left becomes a 1 ms wait rather than a 0 that
        // would make the loop spin. With waitMs 0 the first full queue ends here, and *written
        // still tells what went out.
        if (left.count() <= 0)
            return PortResult::TimedOut;
        pollfd p{fd_, POLLOUT, 0};
        // When this times out or is interrupted, the loop tries one more write before it looks at
        // the deadline again.
        const int ready = poll(&p, 1, int(left.count()));
        if (ready < 0 && errno != EINTR)
            return MapErrno(errno);
        if (ready > 0 && (p.revents & POLLOUT) == 0)
            return PortResult::Lost; // hang-up or error on the line
    }
    return PortResult::Ok;
}
