#include "exit_status.h"

ExitStatus ExitStatusOfPort(PortResult result)
{
    switch (result) {
    case PortResult::InvalidName:
    case PortResult::InvalidArgument:
    case PortResult::NotSerial:
        return ExitStatus::BadArgument;
    case PortResult::Busy:
    case PortResult::AccessDenied:
        return ExitStatus::PortDenied;
    default:
        // Missing, unplugged, refused, unresolved, silent, or a failure
        // without a known cause: a later try may find the receiver.
        return ExitStatus::ReceiverNotFound;
    }
}
