/*
 * Appends commands to the fixed array of a sequence. Each add function takes the slot at count
 * from Next, puts the frame straight into it, and lets Commit record the length and raise count.
 * Until then the slot lies outside begin() to end(), so a failed attempt stays unseen and the next
 * one overwrites it.
 */
#include "command_sequence.h"
#include "command_framing.h"

#include <cstring>

namespace {
// The next free command with its pause set, or null when the sequence is full.
FramedCommand *Next(CommandSequence &sequence, uint16_t pauseBeforeMs)
{
    if (sequence.count == CommandSequence::Capacity)
        return nullptr;
    FramedCommand &command = sequence.commands[sequence.count];
    command.pauseBeforeMs = pauseBeforeMs;
    return &command;
}

bool Commit(CommandSequence &sequence, FramedCommand &command, size_t length)
{
    // The builders return 0 for a frame that does not fit; empty input to AddBytes is refused here
    // too.
    if (length == 0)
        return false;
    command.length = uint8_t(length);
    ++sequence.count;
    return true;
}
} // namespace

bool CommandSequence::AddBinr(uint16_t pauseBeforeMs, uint8_t id, const uint8_t *data, size_t dataCount)
{
    FramedCommand *command = Next(*this, pauseBeforeMs);
    return command &&
           Commit(*this, *command, BuildBinrFrame(id, data, dataCount, command->bytes, FramedCommand::Capacity));
}

bool CommandSequence::AddBinr2(uint16_t pauseBeforeMs, const uint8_t *body, size_t length)
{
    FramedCommand *command = Next(*this, pauseBeforeMs);
    return command &&
           Commit(*this, *command, BuildBinr2Frame(body, length, command->bytes, FramedCommand::Capacity));
}

bool CommandSequence::AddBytes(uint16_t pauseBeforeMs, const uint8_t *bytes, size_t length)
{
    FramedCommand *command = Next(*this, pauseBeforeMs);
    // Unlike the builders, the copy below checks no capacity.
    if (!command || length > FramedCommand::Capacity)
        return false;
    std::memcpy(command->bytes, bytes, length);
    return Commit(*this, *command, length);
}
