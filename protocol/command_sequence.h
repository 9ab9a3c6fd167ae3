#pragma once
// A few framed commands that go to the receiver one after another, each with
// the pause the receiver needs before it, and the time to leave the line
// open after the last one so that the receiver's answers still arrive.

#include <cstddef>
#include <cstdint>

struct FramedCommand {
    static constexpr size_t Capacity = 26; // the longest: a BINR2 navigation setting, 18 bytes of body

    uint16_t pauseBeforeMs = 0;
    uint8_t length = 0;
    uint8_t bytes[Capacity] = {};
};

struct CommandSequence {
    static constexpr size_t Capacity = 16;

    FramedCommand commands[Capacity] = {};
    uint8_t count = 0;
    uint16_t settleMs = 0;

    bool Empty() const { return count == 0; }
    const FramedCommand *begin() const { return commands; }
    const FramedCommand *end() const { return commands + count; }

    // Each appends one command, framed, and returns false, appending nothing,
    // when the sequence is full or the frame does not fit into a command.
    bool AddBinr(uint16_t pauseBeforeMs, uint8_t id, const uint8_t *data = nullptr, size_t dataCount = 0);
    bool AddBinr2(uint16_t pauseBeforeMs, const uint8_t *body, size_t length);
    // Bytes that are already a whole command.
    bool AddBytes(uint16_t pauseBeforeMs, const uint8_t *bytes, size_t length);
};
