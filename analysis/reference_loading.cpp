/*
 * Reads a reference file into the caller's track in bounded pieces. Open chooses between decoding
 * a recording and reading CSV lines, and Step is then called for as long as it returns More. The
 * track is fit for lookups only after Done, when Step has finished it; LoadReference runs the
 * whole loop at once.
 */
#include "reference_loading.h"

#include "receiver_driver.h"
#include "receiver_stream.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

const char *const NoMemory = "not enough memory for the reference";

} // namespace

bool ReferenceKindOfName(ReferenceSource &source)
{
    const std::string &path = source.path;
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "runs.d/track" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string extension = path.substr(dot);
    for (char &c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    source.isTrack = extension == ".csv";
    // For ".csv" the loop does not run, and source.protocol stays as it was.
    for (size_t p = 0; p < ProtocolCount && !source.isTrack; ++p) {
        if (extension == DriverOf(Protocol(p)).fileExtension) {
            source.protocol = Protocol(p);
            return true;
        }
    }
    return source.isTrack;
}

ReferenceLoading::ReferenceLoading() = default;

// getline allocates the buffer with malloc, so it is freed the same way; a null pointer is fine.
ReferenceLoading::~ReferenceLoading() { std::free(line_); }

// Closing the file makes every later Step return Failed, with this message kept, until Open is
// called again.
int ReferenceLoading::Fail(std::string message)
{
    message_ = std::move(message);
    in_.reset();
    return Failed;
}

int ReferenceLoading::Open(const ReferenceSource &source)
{
    source_ = source;
    header_ = false;
    message_.clear();
    in_.reset(std::fopen(source.path.c_str(), "rb"));
    if (!in_)
        return Fail(std::string("cannot open: ") + std::strerror(errno));
    if (!source.isTrack) {
        // The chunks borrow the file that in_ owns, so they may be read only while in_ is open,
        // which Step checks first.
        chunks_ = std::make_unique<RecordingChunks>(in_.get());
        stream_ = std::make_unique<ReceiverStream>(source.protocol, false);
    }
    return More;
}

int ReferenceLoading::Step(ReferenceTrack &track)
{
    if (!in_)
        return Failed;
    const int result = source_.isTrack ? StepTrack(track) : StepRecording(track);
    if (result == Done) {
        track.Finish();
        in_.reset();
    }
    return result;
}

int ReferenceLoading::StepRecording(ReferenceTrack &track)
{
    if (!chunks_->Next())
        return chunks_->Failed() ? Fail(std::string("read error: ") + std::strerror(errno)) : Done;
    bool kept = true;
    stream_->Push(chunks_->Data(), chunks_->Size(), [&](size_t, const InputFrame &, const ReceiverUpdate &update) {
        // AddSolution stands before `kept`, so it runs for each solution, and one failure is
        // remembered to the end of the chunk.
        if (update.changes & ReceiverState::SolutionChanged)
            kept = track.AddSolution(update.solution) && kept;
    });
    return kept ? More : Fail(NoMemory);
}

int ReferenceLoading::StepTrack(ReferenceTrack &track)
{
    for (int i = 0; i < LinesPerStep; ++i) {
        const ssize_t length = getline(&line_, &lineSize_, in_.get());
        if (length < 0) {
            // getline returns -1 at the end of the file and on an error alike. An empty file gets
            // here without a header and fails.
            if (std::ferror(in_.get()))
                return Fail(std::string("read error: ") + std::strerror(errno));
            return header_ ? Done : Fail("a CSV track needs a header naming time, latitude, longitude and height");
        }
        const std::string_view text(line_, size_t(length));
        ReferenceEpoch epoch;
        // The first line must be the header; later lines that give no point are passed over.
        if (!header_) {
            header_ = csv_.ReadHeader(text);
            if (!header_)
                return Fail("a CSV track needs a header naming time, latitude, longitude and height");
        } else if (csv_.ReadPoint(text, epoch) && !track.Add(epoch)) {
            return Fail(NoMemory);
        }
    }
    return More;
}

std::string LoadReference(const ReferenceSource &source, ReferenceTrack &track)
{
    ReferenceLoading loading;
    int result = loading.Open(source);
    while (result == ReferenceLoading::More)
        result = loading.Step(track);
    // Open clears the message and only Fail sets it, so it is empty on success.
    return loading.Message();
}
