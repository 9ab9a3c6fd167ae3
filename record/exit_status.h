#pragma once
// talvenor-record's exit statuses, as README and the manual page list them.
// README's service unit tries again after every failure but BadArgument.

#include "serial_port.h"

enum class ExitStatus {
    Success = 0,          // stopped by SIGINT or SIGTERM
    SetUpFailed = 1,      // the signals could not be caught
    BadArgument = 2,      // what no retry mends: an option, a path that is no serial port
    ReceiverNotFound = 3, // the port is not there (yet), the address does not answer, the search failed
    CannotWrite = 4,      // the folder or the first record file cannot be made or written
    PortDenied = 5,       // another program holds the port, or this user may not open it
};

// The status of a port that did not open, by why it did not.
ExitStatus ExitStatusOfPort(PortResult result);
