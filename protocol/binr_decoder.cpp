/*
 * Turns the BINR frames of a byte stream into records. PushByte feeds the framer and hands each
 * finished frame to CompleteFrame, which checks the payload length for a kept identifier before it
 * assigns the record, so a frame of the wrong length leaves the older record as it was.
 */
#include "binr_decoder.h"

using namespace Binr;

// Only the partly read frame is discarded; the records keep their last values.
void BinrDecoder::Reset() { framer_.Reset(); }

int BinrDecoder::PushByte(uint8_t b)
{
    const int result = framer_.PushByte(b);
    return result == FrameComplete ? CompleteFrame() : result;
}

// The cases must match those that CompleteFrame checks.
bool BinrDecoder::IsCheckedMessage(int result)
{
    switch (result) {
    case BinrSatelliteList::Id:
    case BinrDopAndCounts::Id:
    case BinrVersionInfo::Id:
    case BinrPvtVector::Id:
    case BinrSolutionStatus::Id:
        return true;
    default:
        return false;
    }
}

int BinrDecoder::CompleteFrame()
{
    if (framer_.Length() == 0)
        return 0; // cannot happen: a frame starts with its identifier
    const uint8_t id = framer_.Frame()[0];
    const uint8_t *payload = framer_.Frame() + 1;
    const uint32_t p = framer_.Length() - 1;

    switch (id) {
    case BinrSatelliteList::Id:
        // An empty payload passes, as a list of no satellites.
        if (p % BinrSatelliteList::EntrySize != 0)
            return Dropped;
        satellites_.Assign(payload, p);
        break;
    case BinrDopAndCounts::Id:
        if (p != BinrDopAndCounts::Capacity)
            return Dropped;
        dop_.Assign(payload, p);
        break;
    case BinrVersionInfo::Id:
        if (p != BinrVersionInfo::Capacity)
            return Dropped;
        version_.Assign(payload, p);
        break;
    case BinrPvtVector::Id:
        if (p != BinrPvtVector::Capacity)
            return Dropped;
        pvt_.Assign(payload, p);
        break;
    case BinrSolutionStatus::Id:
        // The header test must come first: p is unsigned, so the subtraction would wrap for a
        // shorter payload. 26 bytes pass as the header and two entries.
        if (p < BinrSolutionStatus::HeaderSize || (p - BinrSolutionStatus::HeaderSize) % BinrSolutionStatus::EntrySize != 0)
            return Dropped;
        status_.Assign(payload, p);
        break;
    default:
        break;
    }
    return id;
}
