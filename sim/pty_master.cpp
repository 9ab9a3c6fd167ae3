// Uses the kernel's termios2 layout, which carries any line rate as a number;
// <termios.h> declares a different struct termios and is not included here.
#include "pty_master.h"

#include <asm/termbits.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

PtyMaster::~PtyMaster() { Close(); }

// The slave is opened only long enough to change its settings, which stay with the pair while the
// master is open. Returns 0 or -errno.
static int MakeSlaveRaw(const char *path)
{
    // O_NOCTTY keeps the slave from becoming the controlling terminal of the simulator itself.
    const int slave = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0)
        return -errno;
    termios2 t{};
    int result = 0;
    if (ioctl(slave, TCGETS2, &t) != 0) {
        result = -errno;
    } else {
        // What cfmakeraw does.
        t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
        t.c_oflag &= ~tcflag_t(OPOST);
        t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        t.c_cflag &= ~tcflag_t(CSIZE | PARENB);
        t.c_cflag |= CS8;
        // A blocking read on the slave returns as soon as one byte is there, with no timer.
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        if (ioctl(slave, TCSETS2, &t) != 0)
            result = -errno;
    }
    ::close(slave);
    return result;
}

int PtyMaster::Open()
{
    // A second Open gives up the earlier pair first, so its descriptor does not leak.
    Close();
    const int fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0)
        return -errno;
    // The first failure is kept in result and each later step is skipped, so one cleanup below
    // closes fd. fd_ is set only after every step has worked, so IsOpen never reports a
    // half-prepared pair.
    int result = 0;
    // grantpt and unlockpt report through errno, ptsname_r through its return value. The slave
    // cannot be opened before unlockpt, so MakeSlaveRaw has to come later.
    if (grantpt(fd) != 0 || unlockpt(fd) != 0)
        result = -errno;
    else if (const int error = ptsname_r(fd, path_, sizeof path_); error != 0)
        result = -error;
    if (result == 0) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 || fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
            result = -errno;
    }
    if (result == 0)
        result = MakeSlaveRaw(path_);
    if (result != 0) {
        ::close(fd);
        path_[0] = '\0';
        return result;
    }
    fd_ = fd;
    return 0;
}

void PtyMaster::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    path_[0] = '\0';
}

// The rate codes are bit patterns, not rates, hence the table: B9600 gives 9600. A code that is
// not in the table also gives 0.
static uint32_t RateOfCode(tcflag_t code)
{
    static constexpr struct {
        tcflag_t code;
        uint32_t rate;
    } rates[] = {
        {B50, 50},           {B75, 75},           {B110, 110},         {B134, 134},         {B150, 150},
        {B200, 200},         {B300, 300},         {B600, 600},         {B1200, 1200},       {B1800, 1800},
        {B2400, 2400},       {B4800, 4800},       {B9600, 9600},       {B19200, 19200},     {B38400, 38400},
        {B57600, 57600},     {B115200, 115200},   {B230400, 230400},   {B460800, 460800},   {B500000, 500000},
        {B576000, 576000},   {B921600, 921600},   {B1000000, 1000000}, {B1152000, 1152000}, {B1500000, 1500000},
        {B2000000, 2000000}, {B2500000, 2500000}, {B3000000, 3000000}, {B3500000, 3500000}, {B4000000, 4000000},
    };
    for (const auto &r : rates)
        if (r.code == code)
            return r.rate;
    return 0; // B0: the line is hung up
}

// The master of a pty answers termios requests with the slave's settings.
PtyMaster::Speeds PtyMaster::SlaveSpeeds() const
{
    Speeds speeds;
    termios2 t{};
    if (fd_ < 0 || ioctl(fd_, TCGETS2, &t) != 0)
        return speeds;
    // BOTHER means that the rate stands as a plain number in c_ospeed, so 250000, which has no
    // code, is still read exactly.
    const tcflag_t out = t.c_cflag & CBAUD;
    speeds.output = out == BOTHER ? t.c_ospeed : RateOfCode(out);
    // The input code uses the same bits as the output code, moved up by IBSHIFT.
    const tcflag_t in = (t.c_cflag >> IBSHIFT) & CBAUD;
    if (in == B0)
        speeds.input = speeds.output; // input follows output
    else
        speeds.input = in == BOTHER ? t.c_ispeed : RateOfCode(in);
    return speeds;
}

long PtyMaster::Read(uint8_t *buffer, size_t capacity)
{
    const ssize_t n = ::read(fd_, buffer, capacity);
    return n < 0 ? -errno : long(n);
}

long PtyMaster::Write(const uint8_t *bytes, size_t count)
{
    const ssize_t n = ::write(fd_, bytes, count);
    return n < 0 ? -errno : long(n);
}
