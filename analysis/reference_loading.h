#pragma once
// A reference that moves, read from a file into a track: a recording decoded
// as the program decodes it, whose valid solutions with a UTC time count, or
// a CSV track with a header naming at least time, latitude, longitude and
// height (as the exported CSV tracks and the simulator's truth have).
//
// The reading goes a piece at a time, so that a window can load a long
// reference a piece per turn of its event loop.

#include "receiver_protocol.h"
#include "recording_decode.h"
#include "reference_track.h"
#include "track_csv_reading.h"

#include <cstdio>
#include <memory>
#include <string>

class ReceiverStream;

struct ReferenceSource {
    std::string path;
    bool isTrack = false; // a CSV track; else a recording of `protocol`
    Protocol protocol = Protocol::Nmea;
};

// The kind of the reference by its name's extension: a recording's own
// (".nme", ".dat", ".b2") or ".csv"; false when the name tells none.
bool ReferenceKindOfName(ReferenceSource &source);

class ReferenceLoading {
public:
    enum Result : int { More = 0, Done = 1, Failed = 2 };
    // Lines of a CSV track read in one step.
    static constexpr int LinesPerStep = 4096;

    ReferenceLoading();
    ~ReferenceLoading();
    ReferenceLoading(const ReferenceLoading &) = delete;
    ReferenceLoading &operator=(const ReferenceLoading &) = delete;

    // Opens the file: More, or Failed with Message() saying why.
    int Open(const ReferenceSource &source);
    // Reads a chunk of a recording or LinesPerStep lines of a track into
    // `track`: More while the file goes on; Done once it has all been read
    // and the track is finished; Failed, with Message(), on a read error,
    // a track without its header or a track that cannot grow.
    int Step(ReferenceTrack &track);
    const std::string &Message() const { return message_; }

private:
    int StepRecording(ReferenceTrack &track);
    int StepTrack(ReferenceTrack &track);
    int Fail(std::string message);

    ReferenceSource source_;
    File in_;
    std::unique_ptr<RecordingChunks> chunks_;
    std::unique_ptr<ReceiverStream> stream_;
    TrackCsvReading csv_;
    bool header_ = false;
    char *line_ = nullptr; // getline's buffer
    size_t lineSize_ = 0;
    std::string message_;
};

// Loads the whole reference and finishes the track; "" when done, else the
// message for the user.
std::string LoadReference(const ReferenceSource &source, ReferenceTrack &track);
