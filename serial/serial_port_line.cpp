/*
 * Sets and reads the line of a terminal through the termios2 ioctls, which can carry any numeric
 * baud rate. A change fetches the driver's present settings, edits the fields concerned and writes
 * the whole structure back, so bits not named here survive. PutBaud is the rate step shared by the
 * full setup and the plain rate change. Nothing is kept between calls, and the descriptor stays
 * the caller's.
 */
#include "serial_port_line.h"

#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace {

PortResult LastError()
{
    return MapErrno(errno);
}

// Rates with a speed code of their own; any other goes as BOTHER with the
// number in c_ispeed/c_ospeed.
struct SpeedCode {
    uint32_t baud;
    unsigned code;
};
constexpr SpeedCode StandardSpeeds[] = {
    {50, B50},         {75, B75},           {110, B110},         {134, B134},
    {150, B150},       {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},     {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},     {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

void PutBaud(termios2 &t, uint32_t baud)
{
    // Stays BOTHER when the table has no match: 115200 goes as B115200, but 250000 as BOTHER with
    // the number in the speed fields.
    unsigned code = BOTHER;
    for (const SpeedCode &s : StandardSpeeds)
        if (s.baud == baud)
            code = s.code;
    // Input rate follows the output rate (input code 0).
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= code;
    t.c_ispeed = baud;
    t.c_ospeed = baud;
}

} // namespace

PortResult ApplyLineSettings(int fd, uint32_t baud, Parity parity)
{
    if (baud == 0)
        return PortResult::InvalidArgument;
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return LastError();

    // Left set, such flags would alter or act on binary data: ICRNL turns 0x0D into 0x0A, and IXON
    // lets a received 0x13 halt output.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                   IXANY | INPCK | IUCLC | IMAXBEL);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CSIZE is a field of several bits, so it must be cleared before CS8 is put in.
    t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    // PARODD only selects the kind and PARENB switches parity on, so Odd needs both. Other values
    // keep parity off, as cleared above.
    if (parity == Parity::Odd)
        t.c_cflag |= PARENB | PARODD;
    else if (parity == Parity::Even)
        t.c_cflag |= PARENB;
    // With a minimum of 0, reading an empty queue could return 0, which the reader takes for a
    // hang-up; with 1, a non-blocking read gives EAGAIN.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    PutBaud(t, baud);
    if (ioctl(fd, TCSETS2, &t) != 0)
        return LastError();

    // Not every driver has modem lines (a pty has none).
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIC, &lines);
    return PortResult::Ok;
}

PortResult SetLineBaud(int fd, uint32_t baud)
{
    if (baud == 0)
        return PortResult::InvalidArgument;
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return LastError();
    PutBaud(t, baud);
    // Takes effect at once without waiting for output to drain, so bytes still queued may leave at
    // the new rate.
    if (ioctl(fd, TCSETS2, &t) != 0)
        return LastError();
    return PortResult::Ok;
}

PortResult ReadLineBaud(int fd, uint32_t *baud)
{
    termios2 t{};
    // On failure *baud keeps its old value.
    if (ioctl(fd, TCGETS2, &t) != 0)
        return LastError();
    *baud = t.c_ospeed;
    return PortResult::Ok;
}

PortResult FlushLine(int fd)
{
    if (ioctl(fd, TCFLSH, TCIOFLUSH) != 0)
        return LastError();
    return PortResult::Ok;
}

PortResult ReadLineErrorTotal(int fd, uint64_t *total)
{
    serial_icounter_struct counts{};
    // The driver's counters are signed ints. Passing them through uint32_t below keeps one beyond
    // 2147483647 from being sign-extended into a huge total, and the 64-bit sum has ample room.
    if (ioctl(fd, TIOCGICOUNT, &counts) != 0)
        return LastError();
    *total = uint64_t(uint32_t(counts.frame)) + uint32_t(counts.overrun) +
             uint32_t(counts.parity) + uint32_t(counts.brk) + uint32_t(counts.buf_overrun);
    return PortResult::Ok;
}
