/*
 * Fills a reference track from a file by one of two readers, chosen by the options: a receiver
 * recording run through its decoder, or CSV text taken line by line. Both gather memory failures
 * in one flag and return "" or a message; LoadReference then finishes the track whatever the
 * outcome.
 */
#include "reference_loading.h"

#include "receiver_stream.h"
#include "recording_decode.h"
#include "track_csv_reading.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

const char *const kNoMemory = "not enough memory for the reference";

std::string LoadRecording(FILE *in, Protocol protocol, ReferenceTrack &track)
{
    RecordingChunks chunks(in);
    // Decoding starts from the chunk in hand, so the first one must be read here; a failure shows
    // in the result of Decode.
    chunks.Next();
    auto stream = std::make_unique<ReceiverStream>(protocol, false);
    bool kept = true;
    const bool read = Decode(chunks, *stream, [&](uint64_t, const InputFrame &, const ReceiverUpdate &update) {
        if (update.changes & ReceiverState::SolutionChanged)
            kept = track.AddSolution(update.solution) && kept;
    });
    if (!read)
        return std::string("read error: ") + std::strerror(errno);
    return kept ? "" : kNoMemory;
}

std::string LoadTrack(FILE *in, ReferenceTrack &track)
{
    char *line = nullptr;
    size_t size = 0;
    ssize_t length;
    TrackCsvReading reading;
    bool header = false, kept = true;
    while ((length = getline(&line, &size, in)) >= 0) {
        const std::string_view text(line, size_t(length));
        ReferenceEpoch epoch;
        if (!header)
            header = reading.ReadHeader(text);
        else if (reading.ReadPoint(text, epoch))
            kept = track.Add(epoch) && kept;
        // Only the first line may be the header; without it the rest is not read.
        if (!header)
            break;
    }
    std::free(line);
    // getline returns -1 at the end of the file and on an error alike; ferror tells them apart.
    if (std::ferror(in))
        return std::string("read error: ") + std::strerror(errno);
    if (!header)
        return "a CSV track needs a header naming time, latitude, longitude and height";
    return kept ? "" : kNoMemory;
}

} // namespace

std::string LoadReference(const ConvertOptions &options, ReferenceTrack &track)
{
    File in(std::fopen(options.referencePath.c_str(), "rb"));
    if (!in)
        return std::string("cannot open: ") + std::strerror(errno);
    const std::string error =
        options.referenceIsTrack ? LoadTrack(in.get(), track) : LoadRecording(in.get(), options.referenceProtocol, track);
    track.Finish();
    return error;
}
