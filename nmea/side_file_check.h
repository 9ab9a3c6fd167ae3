#pragma once
// Whether a file where a side NMEA file would go may be written over: only
// when it is this program's own conversion of the same recording (or
// empty), never when it is anything else, such as an NMEA recording of the
// same base name, a FIFO or a device.

#include "receiver_protocol.h"

#include <cstddef>
#include <cstdint>

// How much of the recording is converted for the check: a few epochs.
constexpr size_t SideFileHeadSize = 64 * 1024;

// The file at sidePath is empty, or begins with exactly the sentences that
// converting `head` gives (it may have been cut short); `head` is the first
// SideFileHeadSize bytes of the recording, or all of a shorter one. A
// recording whose beginning gives no sentence owns no side file that has
// any. False also when the file cannot be read or is no regular file, which
// is never opened.
bool HoldsConversionOfHead(const char *sidePath, const uint8_t *head, size_t size, Protocol protocol);

// The same, for the beginning of the recording at recordingPath; false when
// that is no regular file.
bool HoldsConversionOf(const char *sidePath, const char *recordingPath, Protocol protocol);
