#include "nmea_writer.h"

#include <cerrno>

bool NmeaWriter::Open(const char *path)
{
    Close();
    failed_ = false;
    error_ = 0;
    file_ = std::fopen(path, "wb");
    return file_ != nullptr;
}

bool NmeaWriter::OpenMemory(char **text, size_t *size)
{
    Close();
    failed_ = false;
    error_ = 0;
    file_ = open_memstream(text, size);
    return file_ != nullptr;
}

bool NmeaWriter::Close()
{
    if (!file_)
        return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed)
        Fail();
    return !failed_;
}

void NmeaWriter::Fail()
{
    if (!failed_)
        error_ = errno;
    failed_ = true;
}

void NmeaWriter::Write()
{
    if (std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size())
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


void NmeaWriter::WriteBinrMessage(const BinrDecoder &d, int result)
{
    switch (result) {
    case BinrPvtVector::Id:
        WriteBinrGga(d.PvtVector(), d.DopAndCounts());
        WriteBinrRmc(d.PvtVector());
        WriteBinrGsa(d.SolutionStatus(), d.PvtVector(), d.DopAndCounts());
        WriteBinrPorzd(d.PvtVector());
        break;
    case BinrSatelliteList::Id:
        WriteBinrGsv(d.SatelliteList());
        break;
    default:
        break;
    }
}

void NmeaWriter::WriteBinr2Message(const Binr2Decoder &d, int result)
{
    switch (result) {
    case Binr2Pvt::Id:
        WriteBinr2Gga(d.Pvt(), d.TimeInfo());
        WriteBinr2Rmc(d.Pvt(), d.TimeInfo());
        WriteBinr2Gsa(d.UsedSatellites(), d.Pvt());
        WriteBinr2Porzd(d.Pvt());
        break;
    case Binr2SatelliteList::Id:
        WriteBinr2Gsv(d.SatelliteList());
        break;
    default:
        break;
    }
}
