#pragma once
// Writes a track file, GPX, KML or CSV, one point at a time: the head when
// opened, each point as it comes, the tail when closed. Nothing is kept but
// the first and the last point.

#include "track_point.h"
#include "track_text.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

enum class TrackFormat : uint8_t { Gpx, Kml, Csv };

// "gpx", "kml", "csv".
const char *TrackExtension(TrackFormat format);

// What a track file of `format` begins with, the same whatever its points:
// the writer's mark and `name` (GPX, KML), or the header row (CSV).
void TrackHead(TrackText &out, TrackFormat format, std::string_view name);

class TrackWriter {
public:
    TrackWriter() = default;
    TrackWriter(const TrackWriter &) = delete;
    TrackWriter &operator=(const TrackWriter &) = delete;
    ~TrackWriter() { Close(); }

    // Creates or empties the file at `path` and writes the head; `name`
    // names the track in GPX and KML. False when the file cannot be made
    // (Error() tells why).
    bool Open(const char *path, TrackFormat format, std::string_view name);
    // The same into a stream opened elsewhere, which it then owns; false
    // when `stream` is null (Error() tells errno as it was).
    bool Adopt(FILE *stream, TrackFormat format, std::string_view name);
    // Adds a point; false when its position is no number or out of range,
    // and the point is left out. A height or dilution that is no number is
    // left out of the point.
    bool Add(const TrackPoint &point);
    // Writes the tail and closes the file; false when anything written was
    // lost. Closing what is not open is true.
    bool Close();

    bool IsOpen() const { return file_ != nullptr; }
    int64_t Count() const { return count_; }
    // The errno value of the first failure; 0 when none was given.
    int Error() const { return error_; }

private:
    void Write();
    void Fail();

    FILE *file_ = nullptr;
    TrackFormat format_ = TrackFormat::Gpx;
    bool failed_ = false;
    int error_ = 0;
    int64_t count_ = 0;
    TrackPoint last_;
    TrackText text_;
};
