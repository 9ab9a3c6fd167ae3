#pragma once
// Whether a file where a side NMEA file would go may be written over: only
// when it is this program's own conversion of the same recording (or
// empty), never when it is anything else, such as an NMEA recording of the
// same base name.

#include "receiver_protocol.h"

// The file at sidePath is empty, or begins with exactly the sentences that
// converting the beginning of the recording gives (it may have been cut
// short). A recording whose beginning gives no sentence owns no side file
// that has any. False also when a file cannot be read or is no plain file.
bool HoldsConversionOf(const char *sidePath, const char *recordingPath, Protocol protocol);
