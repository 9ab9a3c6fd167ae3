#pragma once
// The whole incoming path of a protocol as the program runs it: the bytes go
// through a ReceiverStream with its skies on, each frame's update goes to the
// statistics (AccuracyTracker under the window's filters, under every filter
// and under none, with the percentile figures a slice at a time) and the
// binary messages to the side file's writer, into memory. What must always
// hold is checked, and a trap tells the fuzzer when it does not:
//  - the figures measured a slice at a time are those of the plain table,
//    to the last bit;
//  - every line of the side file is a sentence with its checksum right;
//  - the stream pushed a byte at a time, as the playback's pacer reads it,
//    gives the frames and solutions of the stream pushed a chunk at a time.

#include "accepted_positions.h"
#include "accuracy_percentiles.h"
#include "accuracy_tracker.h"
#include "nmea_writer.h"
#include "receiver_stream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace fuzz_stream {

inline void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// Equal bit for bit; every NaN equals every other.
inline bool Same(double a, double b)
{
    return (a != a && b != b) || std::memcmp(&a, &b, sizeof a) == 0;
}

inline void CheckSameFigures(const PercentileFigures &a, const PercentileFigures &b)
{
    Check(a.count == b.count && a.heightCount == b.heightCount && Same(a.cep50, b.cep50) &&
          Same(a.cep95, b.cep95) && Same(a.drms2, b.drms2) && Same(a.rmsHorizontal, b.rmsHorizontal) &&
          Same(a.rmsVertical, b.rmsVertical) && Same(a.vertical95, b.vertical95));
}

// Each line "$...*HH\r\n", HH the xor of the characters between "$" and "*".
inline void CheckSentences(const char *text, size_t size)
{
    size_t start = 0;
    while (start < size) {
        const char *line = text + start;
        const char *end = static_cast<const char *>(std::memchr(line, '\n', size - start));
        Check(end != nullptr);
        const size_t length = size_t(end - line) + 1;
        Check(length >= 6 && line[0] == '$' && line[length - 2] == '\r' && line[length - 5] == '*');
        uint8_t sum = 0;
        for (size_t i = 1; i < length - 5; ++i)
            sum ^= uint8_t(line[i]);
        static const char hex[] = "0123456789ABCDEF";
        Check(line[length - 4] == hex[sum >> 4] && line[length - 3] == hex[sum & 15]);
        start += length;
    }
}

// The statistics of one set of filters, with the percentile figures worked
// out a slice at a time as the window does: one measurement starts at the
// end of the first piece and goes on while more positions come, and must
// give the figures of the positions kept when it started; at the end the
// figures about the mean and about the first accepted position.
struct Statistics {
    AccuracyTracker tracker;
    AcceptedPositions positions; // every accepted one, for the plain table
    PercentileMeasurement measurement;
    AccuracyPercentiles table;
    GeodeticPoint centre;    // of the measurement under way
    int32_t measuredEnd = 0; // the positions accepted when it started
    bool started = false;    // since the reset

    Statistics(const SolutionFilters &filters, int32_t keep)
    {
        tracker.filters = filters;
        tracker.KeepPositions(keep);
    }
    void Reset()
    {
        tracker.Reset();
        positions.Clear();
        measurement.Cancel();
        started = false;
    }
    void Take(const Solution &solution)
    {
        if (tracker.Take(solution))
            Check(positions.Add({solution.latitude, solution.longitude, solution.HeightOrNone()}));
        if (measurement.Running() && measurement.Step(5))
            CheckMeasured();
    }
    void Start(const GeodeticPoint *reference)
    {
        const PositionFigures &f = tracker.Figures();
        centre = reference ? *reference : GeodeticPoint{f.meanLatitude, f.meanLongitude, f.meanHeight};
        measuredEnd = positions.Count();
        started = true;
        tracker.StartPercentiles(measurement, reference);
    }
    // The last kept positions before the start, oldest first, in the table.
    void CheckMeasured()
    {
        const PercentileFigures &sliced = measurement.Figures();
        if (!started || sliced.count == 0)
            return;
        PercentileFigures plain;
        Check(table.Measure(positions.Data() + (measuredEnd - sliced.count), sliced.count, centre, plain));
        CheckSameFigures(sliced, plain);
    }
    void Finish()
    {
        while (!measurement.Step(5)) {
        }
        CheckMeasured();
        for (const GeodeticPoint *reference : {static_cast<const GeodeticPoint *>(nullptr), std::as_const(positions).Data()}) {
            Start(positions.Count() > 0 ? reference : nullptr);
            measurement.Step(std::numeric_limits<int64_t>::max());
            CheckMeasured();
        }
    }
};

// What a frame gave, to compare the two ways of pushing.
struct Seen {
    int result;
    uint32_t changes;
    double latitude, longitude; // of a changed solution
    int32_t msOfDay;

    static Seen Of(const InputFrame &frame, const ReceiverUpdate &update)
    {
        const bool solution = update.changes & ReceiverState::SolutionChanged;
        const Solution &s = update.solution;
        return {frame.result, update.changes & ~uint32_t(ReceiverState::SkyChanged), solution ? s.latitude : 0,
                solution ? s.longitude : 0, solution ? s.time.utcMsOfDay : 0};
    }
    bool operator==(const Seen &other) const
    {
        return result == other.result && changes == other.changes && Same(latitude, other.latitude) &&
               Same(longitude, other.longitude) && msOfDay == other.msOfDay;
    }
};

// Pushes the chunks `pieces` one after the other through the path of
// `protocol`, as reads of the port come, then measures; checkFrame(input,
// frame) is called for every frame.
template <typename Pieces, typename CheckFrame>
void Run(Protocol protocol, const Pieces &pieces, CheckFrame &&checkFrame)
{
    static ReceiverStream stream(protocol, true);
    // The window as it starts, with only measured fixes; every filter; none,
    // keeping so few positions that they wrap.
    static Statistics window({0, 0, false, true, false}, 10000);
    static Statistics strict({1.5f, 2.5f, true, true, true}, 10000);
    static Statistics recent({0, 0, false, false, false}, 7);
    static Statistics *const all[] = {&window, &strict, &recent};
    static std::vector<Seen> seen;
    stream.Reset();
    seen.clear();
    for (Statistics *statistics : all)
        statistics->Reset();

    char *text = nullptr;
    size_t size = 0;
    NmeaWriter writer;
    Check(writer.OpenMemory(&text, &size));
    bool first = true;
    for (const std::span<const uint8_t> piece : pieces) {
        if (!first)
            for (Statistics *statistics : all)
                statistics->Start(nullptr);
        first = false;
        stream.Push(piece.data(), piece.size(), [&](size_t, const InputFrame &frame, const ReceiverUpdate &update) {
            checkFrame(stream.Input(), frame);
            seen.push_back(Seen::Of(frame, update));
            if (!frame.state)
                return;
            if (update.changes & ReceiverState::SolutionChanged)
                for (Statistics *statistics : all)
                    statistics->Take(update.solution);
            writer.WriteMessage(stream.Input(), frame);
        });
    }
    Check(writer.Close());
    CheckSentences(text, size);
    std::free(text);
    for (Statistics *statistics : all)
        statistics->Finish();

    static ReceiverStream paced(protocol, false);
    paced.Reset();
    size_t next = 0;
    for (const std::span<const uint8_t> piece : pieces)
        for (const uint8_t b : piece)
            if (const InputFrame frame = paced.PushByte(b); frame.result != 0) {
                Check(next < seen.size() && seen[next] == Seen::Of(frame, paced.Update()));
                ++next;
            }
    Check(next == seen.size());
}

} // namespace fuzz_stream
