#pragma once
// Cut the program's commands out of what the receiver hears, one reader per
// protocol. PushByte returns true when its byte completes a valid command,
// which then stays in Command() until the next byte is pushed.

#include "simulator_options.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

struct ReceivedCommand {
    static constexpr size_t Capacity = 128;

    SimProtocol protocol = SimProtocol::Nmea;
    uint8_t length = 0;
    // BINR: the identifier and the unstuffed data; BINR2: the body, identifier
    // first; NMEA: the text from "$" up to, not including, "*" or the line end.
    uint8_t bytes[Capacity] = {};

    uint8_t Id() const { return length > 0 ? bytes[0] : 0; }
    std::string_view Text() const { return {reinterpret_cast<const char *>(bytes), length}; }
};

// 10 id data... 10 03, every data byte 0x10 doubled. A DLE followed by anything
// else starts a new frame, so a broken frame costs nothing after it.
class BinrCommandReader {
public:
    void Reset();
    bool PushByte(uint8_t b);
    const ReceivedCommand &Command() const { return command_; }

private:
    void Store(uint8_t b);

    ReceivedCommand command_{SimProtocol::Binr};
    bool inFrame_ = false;
    bool dlePending_ = false;
    bool overflow_ = false;
};

// A5 5A B5 5B, body length (LE), body, CRC-16 of the body (LE).
class Binr2CommandReader {
public:
    void Reset();
    bool PushByte(uint8_t b);
    const ReceivedCommand &Command() const { return command_; }

private:
    enum class State : uint8_t { Sync, Length, Body, Checksum };

    ReceivedCommand command_{SimProtocol::Binr2};
    State state_ = State::Sync;
    uint32_t sync_ = 0;
    uint16_t count_ = 0;
    uint16_t length_ = 0;
    uint16_t checksum_ = 0;
};

// "$" text ["*" hh] CR LF. A sentence with a checksum that does not match is
// ignored; one without a checksum is taken as it is.
class NmeaCommandReader {
public:
    void Reset();
    bool PushByte(uint8_t b);
    const ReceivedCommand &Command() const { return command_; }

private:
    static constexpr size_t LineCapacity = 128;

    uint8_t line_[LineCapacity] = {};
    size_t length_ = 0;
    bool inSentence_ = false;
    ReceivedCommand command_{SimProtocol::Nmea};
};
