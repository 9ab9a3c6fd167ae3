#pragma once
// Owns the side NMEA file that playing or recording a binary stream writes,
// and appends the sentences converted from each decoded message.

#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "nmea_sentences.h"
#include "receiver_input.h"

#include <cstdio>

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
    // The same for the frame just pushed into `input`; an NMEA stream has no
    // side file, and its sentences write nothing.
    void WriteMessage(const ReceiverInput &input, const InputFrame &frame);

private:
    template <typename Format>
    void Emit(Format format)
    {
        if (!file_)
            return;
        text_.Clear();
        format(text_);
        Write();
    }
    void Write();

    void Fail();

    FILE *file_ = nullptr;
    bool failed_ = false;
    int error_ = 0;
    NmeaText text_;
};
