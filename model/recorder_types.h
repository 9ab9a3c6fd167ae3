#pragma once
// The recorder's modes, the protocols it decodes and the reasons it stops.

#include "receiver_protocol.h"

#include <cstdint>

// What the received data is used for. The numbers are those the recorder
// has always given its modes.
enum class RecorderMode : uint8_t {
    Sync = 1,     // recognise the receiver only
    Open = 2,     // a file is being chosen
    Play = 3,
    FastPlay = 4,
    Pause = 5,
    Stop = 6,     // data is dropped
    Record = 7,
};

// Who stopped the recorder. Only the user's own stop clears the status line
// (and, during a search, the device name); the program's stops leave their
// reason showing.
enum class StopCause : uint8_t {
    User,
    EndOfFile,
    ConnectionFound,
    SearchFailed,
    RecordFailure,
    Timer,
    Watchdog,
};
