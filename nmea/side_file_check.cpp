/*
 * Decides whether an existing side file may be replaced, by converting the head of the recording
 * into memory and comparing that text with the start of the file. The path version only reads the
 * head and hands it to the version that compares; a failed conversion or read counts as no match.
 */
#include "side_file_check.h"
#include "nmea_writer.h"
#include "regular_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using Text = std::unique_ptr<char, decltype(&std::free)>;

// The side file's sentences for the first bytes of a recording.
bool ConvertHead(const uint8_t *head, size_t n, Protocol protocol, Text &text, size_t &size)
{
    auto input = std::make_unique<ReceiverInput>(protocol);
    NmeaWriter writer;
    char *buffer = nullptr;
    if (!writer.OpenMemory(&buffer, &size))
        return false;
    input->Push(head, n, [&](size_t, const InputFrame &frame) { writer.WriteMessage(*input, frame); });
    const bool written = writer.Close();
    text.reset(buffer);
    return written;
}

} // namespace

bool HoldsConversionOfHead(const char *sidePath, const uint8_t *head, size_t size, Protocol protocol)
{
    Text expected(nullptr, &std::free);
    size_t expectedSize = 0;
    if (!ConvertHead(head, std::min(size, SideFileHeadSize), protocol, expected, expectedSize))
        return false;
    // One byte more than expected lets an empty conversion still tell an empty file (0 read) from
    // one with content (1 read).
    auto actual = std::make_unique<char[]>(expectedSize + 1);
    const ssize_t actualSize = ReadRegularHead(sidePath, actual.get(), expectedSize + 1);
    if (actualSize <= 0)
        return actualSize == 0;
    if (expectedSize == 0)
        return false;
    // A file cut short still matches: with 500 bytes expected and 200 there, only 200 are
    // compared.
    const size_t compared = std::min(size_t(actualSize), expectedSize);
    return std::memcmp(actual.get(), expected.get(), compared) == 0;
}

bool HoldsConversionOf(const char *sidePath, const char *recordingPath, Protocol protocol)
{
    auto head = std::make_unique<uint8_t[]>(SideFileHeadSize);
    const ssize_t size = ReadRegularHead(recordingPath, head.get(), SideFileHeadSize);
    return size >= 0 && HoldsConversionOfHead(sidePath, head.get(), size_t(size), protocol);
}
