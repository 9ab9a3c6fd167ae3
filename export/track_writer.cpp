/*
 * Writes a track to a stream it owns, each piece formatted into text_ by the functions of the
 * format and then sent by Write. Open and Adopt start a file, Add appends points and Close ends
 * it. A failed write does not stop the sequence: it is remembered, and Close reports it.
 */
#include "track_writer.h"

#include "track_formats.h"

#include <cerrno>
#include <cmath>
#include <numbers>

const char *TrackExtension(TrackFormat format)
{
    constexpr const char *extensions[] = {"gpx", "kml", "csv"};
    return extensions[size_t(format)];
}

void TrackHead(TrackText &out, TrackFormat format, std::string_view name)
{
    switch (format) {
    case TrackFormat::Gpx: GpxHead(out, name); break;
    case TrackFormat::Kml: KmlHead(out, name); break;
    case TrackFormat::Csv: CsvHead(out); break;
    }
}

bool TrackWriter::Open(const char *path, TrackFormat format, std::string_view name)
{
    return Adopt(std::fopen(path, "wb"), format, name);
}

bool TrackWriter::Adopt(FILE *stream, TrackFormat format, std::string_view name)
{
    // Saved first, since closing the former file may change errno.
    const int openError = errno;
    // Must come before the resets below: the former file's tail still depends on its format_ and
    // count_.
    Close();
    failed_ = false;
    error_ = 0;
    count_ = 0;
    format_ = format;
    file_ = stream;
    if (!file_) {
        error_ = openError;
        return false;
    }
    text_.Clear();
    TrackHead(text_, format_, name);
    Write();
    return true;
}

bool TrackWriter::Add(const TrackPoint &point)
{
    constexpr double pi = std::numbers::pi;
    // Written as negated "<=" because every comparison with NaN is false, so NaN is refused too.
    if (!file_ || !(std::fabs(point.latitude) <= pi / 2) || !(std::fabs(point.longitude) <= pi))
        return false;
    TrackPoint p = point;
    p.heightGiven = p.heightGiven && std::isfinite(p.height);
    p.geoidSeparationGiven = p.geoidSeparationGiven && std::isfinite(p.geoidSeparation);
    p.hdopGiven = p.hdopGiven && std::isfinite(p.hdop);
    p.vdopGiven = p.vdopGiven && std::isfinite(p.vdop);
    text_.Clear();
    switch (format_) {
    case TrackFormat::Gpx: GpxPoint(text_, p); break;
    // The KML writer is told which point is the first, so count_ may rise only after this.
    case TrackFormat::Kml: KmlPoint(text_, p, count_ == 0); break;
    case TrackFormat::Csv: CsvPoint(text_, p); break;
    }
    Write();
    // The cleaned copy is kept, for the KML tail.
    last_ = p;
    ++count_;
    return true;
}

bool TrackWriter::Close()
{
    if (!file_)
        return true;
    text_.Clear();
    switch (format_) {
    case TrackFormat::Gpx: GpxTail(text_); break;
    case TrackFormat::Kml: KmlTail(text_, count_ > 0 ? &last_ : nullptr); break;
    case TrackFormat::Csv: break;
    }
    Write();
    // Closing flushes what stdio still buffers, so a full disk may show only here. The stream is
    // gone even on failure, hence the unconditional null below.
    if (std::fclose(file_) != 0)
        Fail();
    file_ = nullptr;
    return !failed_;
}

void TrackWriter::Write()
{
    const std::string_view text = text_.view();
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        Fail();
}

void TrackWriter::Fail()
{
    // Later failures leave the first errno in place.
    if (!failed_)
        error_ = errno;
    failed_ = true;
}
