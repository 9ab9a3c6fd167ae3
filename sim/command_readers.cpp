/*
 * Passes each byte to the protocol's deframer and copies the content of a completed frame into the
 * command the base class holds.
 */
#include "command_readers.h"

#include <cstring>

void CommandReader::Take(const void *bytes, size_t length)
{
    // Limiting to 128 before the cast keeps the length within a uint8_t and the copy within the
    // array.
    command_.length = uint8_t(length < ReceivedCommand::Capacity ? length : ReceivedCommand::Capacity);
    std::memcpy(command_.bytes, bytes, command_.length);
}

bool BinrCommandReader::PushByte(uint8_t b)
{
    if (framer_.PushByte(b) != Binr::FrameComplete)
        return false;
    Take(framer_.Frame(), framer_.Length());
    return true;
}

bool Binr2CommandReader::PushByte(uint8_t b)
{
    if (!framer_.PushByte(b) || framer_.Length() == 0)
        return false;
    Take(framer_.Body(), framer_.Length());
    return true;
}

bool NmeaCommandReader::PushByte(uint8_t b)
{
    if (!framer_.PushByte(b))
        return false;
    Take(framer_.Text().data(), framer_.Text().size());
    return true;
}
