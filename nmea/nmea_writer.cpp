/*
 * Writes decoded BINR and BINR2 records as NMEA sentences to a stdio stream, and hands sentences
 * read as NMEA to a callback instead. WriteMessage picks the path by the type of reader behind the
 * input; the two decoder paths then choose the sentences by message id. The stream may be a file,
 * one handed over by the caller or a growing memory buffer, and opening any of them closes the one
 * before. Failures are latched until the next opening, so a caller can write a whole conversion
 * and learn the outcome from Close.
 */
#include "nmea_writer.h"
#include "regular_file.h"

#include <cerrno>

bool NmeaWriter::Open(const char *path)
{
    Close();
    failed_ = false;
    error_ = 0;
    file_ = OpenRegularStream(path);
    if (!file_)
        return false;
    // A conversion writes about 2.5 bytes for every byte read: in large
    // pieces, not in the 4 KB of the default buffer.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    return true;
}

// Takes ownership: Close will fclose the stream. A null stream leaves the writer closed and
// returns false.
bool NmeaWriter::Adopt(FILE *stream)
{
    Close();
    failed_ = false;
    error_ = 0;
    file_ = stream;
    return file_ != nullptr;
}

// The stream updates *text and *size only when flushed or closed, so both variables must outlive
// it; the caller frees the buffer after Close.
bool NmeaWriter::OpenMemory(char **text, size_t *size)
{
    Close();
    failed_ = false;
    error_ = 0;
    file_ = open_memstream(text, size);
    return file_ != nullptr;
}

// Also reports failures of earlier writes. Without an open stream it returns true.
bool NmeaWriter::Close()
{
    if (!file_)
        return true;
    // Buffered text may reach the disk only here, so a full disk can first show in this result.
    // The stream is gone even when fclose fails, hence the pointer is cleared either way.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed)
        Fail();
    return !failed_;
}

void NmeaWriter::Flush()
{
    if (file_ && std::fflush(file_) != 0)
        Fail();
}

// Call it straight after the failing call, while errno still holds its reason. Only the first
// reason is kept: after ENOSPC from a write, EIO from fclose leaves ENOSPC.
void NmeaWriter::Fail()
{
    if (!failed_)
        error_ = errno;
    failed_ = true;
}

void NmeaWriter::Write()
{
    // The unlocked call skips the stream's lock, so no other thread may use the stream meanwhile.
    if (fwrite_unlocked(text_.data(), 1, text_.size(), file_) != text_.size())
        Fail();
}

void NmeaWriter::WriteBinrGga(const BinrPvtVector &pvt, const BinrDopAndCounts &dop) { Emit([&](NmeaText &t) { FormatBinrGga(t, pvt, dop); }); }
void NmeaWriter::WriteBinrRmc(const BinrPvtVector &pvt) { Emit([&](NmeaText &t) { FormatBinrRmc(t, pvt); }); }
void NmeaWriter::WriteBinrGsa(const BinrSolutionStatus &status, const BinrPvtVector &pvt, const BinrDopAndCounts &dop)
{
    Emit([&](NmeaText &t) { FormatBinrGsa(t, status, pvt, dop); });
}
void NmeaWriter::WriteBinrPorzd(const BinrPvtVector &pvt) { Emit([&](NmeaText &t) { FormatBinrPorzd(t, pvt); }); }
void NmeaWriter::WriteBinrGsv(const BinrSatelliteList &list) { Emit([&](NmeaText &t) { FormatBinrGsv(t, list); }); }

void NmeaWriter::WriteBinr2Gga(const Binr2Pvt &pvt, const Binr2TimeInfo &time) { Emit([&](NmeaText &t) { FormatBinr2Gga(t, pvt, time); }); }
void NmeaWriter::WriteBinr2Rmc(const Binr2Pvt &pvt, const Binr2TimeInfo &time) { Emit([&](NmeaText &t) { FormatBinr2Rmc(t, pvt, time); }); }
void NmeaWriter::WriteBinr2Gsa(const Binr2UsedSatellites &used, const Binr2Pvt &pvt) { Emit([&](NmeaText &t) { FormatBinr2Gsa(t, used, pvt); }); }
void NmeaWriter::WriteBinr2Porzd(const Binr2Pvt &pvt) { Emit([&](NmeaText &t) { FormatBinr2Porzd(t, pvt); }); }
void NmeaWriter::WriteBinr2Gsv(const Binr2SatelliteList &list) { Emit([&](NmeaText &t) { FormatBinr2Gsv(t, list); }); }

// All the sentences of a message go out in one write.
void NmeaWriter::WriteBinrPosition(const BinrPvtVector &pvt, const BinrDopAndCounts &dop,
                                   const BinrSolutionStatus &status)
{
    Emit([&](NmeaText &t) { FormatBinrPosition(t, pvt, dop, status); });
}

void NmeaWriter::WriteBinr2Position(const Binr2Pvt &pvt, const Binr2TimeInfo &time, const Binr2UsedSatellites &used)
{
    Emit([&](NmeaText &t) { FormatBinr2Position(t, pvt, time, used); });
}

void NmeaWriter::WriteBinrMessage(const BinrDecoder &d, int result)
{
    if (result == BinrPvtVector::Id)
        WriteBinrPosition(d.PvtVector(), d.DopAndCounts(), d.SolutionStatus());
    else if (result == BinrSatelliteList::Id)
        WriteBinrGsv(d.SatelliteList());
}

void NmeaWriter::WriteBinr2Message(const Binr2Decoder &d, int result)
{
    if (result == Binr2Pvt::Id)
        WriteBinr2Position(d.Pvt(), d.TimeInfo(), d.UsedSatellites());
    else if (result == Binr2SatelliteList::Id)
        WriteBinr2Gsv(d.SatelliteList());
}

void NmeaWriter::WriteMessage(const ReceiverInput &input, const InputFrame &frame)
{
    struct {
        NmeaWriter &writer;
        const InputFrame &frame;
        void operator()(const NmeaReader &reader) const { writer.EchoSentence(reader, frame); }
        void operator()(const BinrDecoder &decoder) const { writer.WriteBinrMessage(decoder, frame.result); }
        void operator()(const Binr2Decoder &decoder) const { writer.WriteBinr2Message(decoder, frame.result); }
    } write{*this, frame};
    input.Visit(write);
}

void NmeaWriter::EchoSentence(const NmeaReader &reader, const InputFrame &frame)
{
    // A sentence that the reader's table holds cut is not passed on altered.
    if (!echo_ || !frame.message || !reader.Whole())
        return;
    // Formatting appends, so text left from the previous message must go first.
    text_.Clear();
    FormatTableSentence(text_, reader.Table(frame.result));
    echo_(text_.data(), text_.size());
}
