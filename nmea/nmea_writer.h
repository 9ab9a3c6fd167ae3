#pragma once
// Owns the side NMEA file that playing or recording a binary stream writes,
// and appends the sentences converted from each decoded message. What it
// writes may go to an echo as well (the NMEA server), with an NMEA
// stream's own sentences.

#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "nmea_sentences.h"
#include "receiver_input.h"

#include <cstddef>
#include <cstdio>
#include <functional>

class NmeaWriter {
public:
    NmeaWriter() = default;
    NmeaWriter(const NmeaWriter &) = delete;
    NmeaWriter &operator=(const NmeaWriter &) = delete;
    ~NmeaWriter() { Close(); }

    // Creates or empties the file at path and makes it the side file; false
    // when it cannot, or when something there is no regular file.
    bool Open(const char *path);
    // Writes into a stream opened elsewhere, which it then owns.
    bool Adopt(FILE *stream);
    // Writes into memory instead: once closed, *text (to be freed with
    // free()) holds *size bytes of sentences.
    bool OpenMemory(char **text, size_t *size);
    // Each piece of whole sentences written also goes to `echo`, file open or
    // not: the sentences of one message in one call. Empty: none.
    using Echo = std::function<void(const char *text, size_t size)>;
    void SetEcho(Echo echo) { echo_ = std::move(echo); }
    // Closes the side file; false when anything written to it was lost.
    bool Close();
    // Hands what is buffered to the file now; a failure shows as at Close.
    void Flush();
    bool IsOpen() const { return file_ != nullptr; }
    // True once a write to the current side file has failed.
    bool WriteFailed() const { return failed_; }
    // The errno value of the first failed write or close; 0 when none was given.
    int Error() const { return error_; }

    void WriteBinrGga(const BinrPvtVector &pvt, const BinrDopAndCounts &dop);
    void WriteBinrRmc(const BinrPvtVector &pvt);
    void WriteBinrGsa(const BinrSolutionStatus &status, const BinrPvtVector &pvt, const BinrDopAndCounts &dop);
    void WriteBinrPorzd(const BinrPvtVector &pvt);
    void WriteBinrGsv(const BinrSatelliteList &list);

    void WriteBinr2Gga(const Binr2Pvt &pvt, const Binr2TimeInfo &time);
    void WriteBinr2Rmc(const Binr2Pvt &pvt, const Binr2TimeInfo &time);
    void WriteBinr2Gsa(const Binr2UsedSatellites &used, const Binr2Pvt &pvt);
    void WriteBinr2Porzd(const Binr2Pvt &pvt);
    void WriteBinr2Gsv(const Binr2SatelliteList &list);

    // A position message's sentences: GGA, RMC, GSA and PORZD.
    void WriteBinrPosition(const BinrPvtVector &pvt, const BinrDopAndCounts &dop, const BinrSolutionStatus &status);
    void WriteBinr2Position(const Binr2Pvt &pvt, const Binr2TimeInfo &time, const Binr2UsedSatellites &used);

    // The sentences that the decoder's result yields: after a position
    // message GGA, RMC, GSA and PORZD in that order, after a satellite list GSV.
    void WriteBinrMessage(const BinrDecoder &decoder, int result);
    void WriteBinr2Message(const Binr2Decoder &decoder, int result);
    // The same for the frame just pushed into `input`. An NMEA stream has no
    // side file: each of its well-formed sentences goes to the echo alone.
    void WriteMessage(const ReceiverInput &input, const InputFrame &frame);

private:
    void EchoSentence(const NmeaReader &reader, const InputFrame &frame);
    template <typename Format>
    void Emit(Format format)
    {
        if (!file_ && !echo_)
            return;
        text_.Clear();
        format(text_);
        if (file_)
            Write();
        if (echo_)
            echo_(text_.data(), text_.size());
    }
    void Write();

    void Fail();

    FILE *file_ = nullptr;
    Echo echo_;
    bool failed_ = false;
    int error_ = 0;
    NmeaText text_;
};
