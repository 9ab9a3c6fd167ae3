#pragma once
// Line settings and counters of an open serial descriptor. Kept apart
// because the kernel's termios2 header cannot share a unit with <termios.h>.

#include "serial_port.h"

#include <cstdint>

// Raw 8-bit bytes, 1 stop bit, the parity, no flow control, reads that
// return what is queued; then DTR and RTS low where the driver has them.
PortResult ApplyLineSettings(int fd, uint32_t baud, Parity parity);
PortResult SetLineBaud(int fd, uint32_t baud);
PortResult ReadLineBaud(int fd, uint32_t *baud);
// Drops whatever is queued in both directions.
PortResult FlushLine(int fd);
// Frame, overrun, parity and break errors counted by the driver since it
// started; Unsupported (or another failure) where the driver keeps none, as a pty.
PortResult ReadLineErrorTotal(int fd, uint64_t *total);
