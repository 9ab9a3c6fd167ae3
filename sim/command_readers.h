#pragma once
// Cut the program's commands out of what the receiver hears, one reader per
// protocol, each over the program's own deframer. PushByte returns true when
// its byte completes a valid command, which then stays in Command() until the
// next byte is pushed.

#include "binr2_framer.h"
#include "binr_framer.h"
#include "nmea_sentence_framer.h"
#include "receiver_protocol.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

struct ReceivedCommand {
    static constexpr size_t Capacity = 128;

    Protocol protocol = Protocol::Nmea;
    uint8_t length = 0;
    // BINR: the identifier and the unstuffed data; BINR2: the body, identifier
    // first; NMEA: the text from "$" up to, not including, "*" or the line end.
    uint8_t bytes[Capacity] = {};

    uint8_t Id() const { return length > 0 ? bytes[0] : 0; }
    std::string_view Text() const { return {reinterpret_cast<const char *>(bytes), length}; }
};

class CommandReader {
public:
    virtual ~CommandReader() = default;
    virtual void Reset() = 0;
    virtual bool PushByte(uint8_t b) = 0;
    const ReceivedCommand &Command() const { return command_; }

protected:
    explicit CommandReader(Protocol protocol) { command_.protocol = protocol; }
    // Keeps the command a frame holds (its first ReceivedCommand::Capacity bytes).
    void Take(const void *bytes, size_t length);

private:
    ReceivedCommand command_;
};

// 10 id data... 10 03, every data byte 0x10 doubled. The program never sends
// a lone DLE, so a DLE followed by anything else starts a new frame: a broken
// frame costs nothing after it.
class BinrCommandReader final : public CommandReader {
public:
    BinrCommandReader() : CommandReader(Protocol::Binr) {}
    void Reset() override { framer_.Reset(); }
    bool PushByte(uint8_t b) override;

private:
    BinrFramer<ReceivedCommand::Capacity, BinrLoneDle::StartsFrame> framer_;
};

// A5 5A B5 5B, body length (LE), body, CRC-16 of the body (LE); a body
// longer than a command or empty is no command.
class Binr2CommandReader final : public CommandReader {
public:
    Binr2CommandReader() : CommandReader(Protocol::Binr2) {}
    void Reset() override { framer_.Reset(); }
    bool PushByte(uint8_t b) override;

private:
    Binr2Framer framer_{ReceivedCommand::Capacity};
};

// "$" text ["*" hh] CR LF. A sentence with a checksum that does not match is
// ignored; one without a checksum is taken as it is.
class NmeaCommandReader final : public CommandReader {
public:
    NmeaCommandReader() : CommandReader(Protocol::Nmea) {}
    void Reset() override { framer_.Reset(); }
    bool PushByte(uint8_t b) override;

private:
    NmeaSentenceFramer framer_;
};
