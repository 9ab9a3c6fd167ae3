#include "command_readers.h"

#include "crc16.h"

#include <cstring>

namespace {
constexpr uint8_t Dle = 0x10;
constexpr uint8_t Etx = 0x03;
constexpr uint32_t Binr2Sync = 0x5BB55AA5; // A5 5A B5 5B as they arrive, shifted in from the top
} // namespace

void BinrCommandReader::Reset()
{
    command_.length = 0;
    inFrame_ = false;
    dlePending_ = false;
    overflow_ = false;
}

void BinrCommandReader::Store(uint8_t b)
{
    if (command_.length < ReceivedCommand::Capacity)
        command_.bytes[command_.length++] = b;
    else
        overflow_ = true;
}

bool BinrCommandReader::PushByte(uint8_t b)
{
    if (!dlePending_) {
        if (b == Dle)
            dlePending_ = true;
        else if (inFrame_)
            Store(b);
        return false;
    }
    dlePending_ = false;
    if (b == Dle) {
        if (inFrame_)
            Store(Dle);
        return false;
    }
    if (b == Etx) {
        const bool complete = inFrame_ && !overflow_;
        inFrame_ = false;
        return complete;
    }
    inFrame_ = true;
    overflow_ = false;
    command_.length = 0;
    Store(b);
    return false;
}

void Binr2CommandReader::Reset()
{
    state_ = State::Sync;
    sync_ = 0;
    command_.length = 0;
}

bool Binr2CommandReader::PushByte(uint8_t b)
{
    switch (state_) {
    case State::Sync:
        sync_ = (sync_ >> 8) | (uint32_t(b) << 24);
        if (sync_ == Binr2Sync) {
            state_ = State::Length;
            count_ = 0;
            length_ = 0;
        }
        return false;
    case State::Length:
        length_ |= uint16_t(b << (8 * count_));
        if (++count_ < 2)
            return false;
        if (length_ == 0 || length_ > ReceivedCommand::Capacity) {
            state_ = State::Sync;
            sync_ = 0;
            return false;
        }
        state_ = State::Body;
        command_.length = 0;
        return false;
    case State::Body:
        command_.bytes[command_.length++] = b;
        if (command_.length == length_) {
            state_ = State::Checksum;
            count_ = 0;
            checksum_ = 0;
        }
        return false;
    case State::Checksum:
        checksum_ |= uint16_t(b << (8 * count_));
        if (++count_ < 2)
            return false;
        state_ = State::Sync;
        sync_ = 0;
        return checksum_ == Crc16(command_.bytes, command_.length);
    }
    return false;
}

void NmeaCommandReader::Reset()
{
    length_ = 0;
    inSentence_ = false;
}

static int HexValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool NmeaCommandReader::PushByte(uint8_t b)
{
    if (b == '$') {
        inSentence_ = true;
        length_ = 0;
    }
    if (!inSentence_)
        return false;
    if (b != '\n') {
        if (length_ == LineCapacity)
            inSentence_ = false; // too long for any command
        else
            line_[length_++] = b;
        return false;
    }
    inSentence_ = false;
    size_t end = length_;
    if (end > 0 && line_[end - 1] == '\r')
        --end;
    const void *star = std::memchr(line_, '*', end);
    size_t textEnd = end;
    if (star) {
        textEnd = size_t(static_cast<const uint8_t *>(star) - line_);
        if (textEnd + 3 != end)
            return false;
        const int high = HexValue(line_[textEnd + 1]);
        const int low = HexValue(line_[textEnd + 2]);
        uint8_t sum = 0;
        for (size_t i = 1; i < textEnd; ++i)
            sum ^= line_[i];
        if (high < 0 || low < 0 || ((high << 4) | low) != sum)
            return false;
    }
    command_.length = uint8_t(textEnd < ReceivedCommand::Capacity ? textEnd : ReceivedCommand::Capacity);
    std::memcpy(command_.bytes, line_, command_.length);
    return true;
}
