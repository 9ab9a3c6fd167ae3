/*
 * Compares the start of a file with the head a track would get.
 */
#include "track_file_check.h"

#include "regular_file.h"
#include "track_text.h"

#include <cstring>
#include <memory>

bool HoldsTrackOf(const char *path, TrackFormat format, std::string_view recordingName)
{
    TrackText head;
    TrackHead(head, format, recordingName);
    const std::string_view expected = head.view();
    auto actual = std::make_unique<char[]>(expected.size());
    const ssize_t size = ReadRegularHead(path, actual.get(), expected.size());
    // Only the bytes read are compared: of a longer head, a file of 40 bytes need match just the
    // first 40, and an empty file matches.
    return size >= 0 && std::memcmp(actual.get(), expected.data(), size_t(size)) == 0;
}
