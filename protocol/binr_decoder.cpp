#include "binr_decoder.h"

using namespace Binr;

void BinrDecoder::Reset()
{
    length_ = 0;
    dlePending_ = false;
    inFrame_ = false;
}

int BinrDecoder::PushByte(uint8_t b)
{
    if (!inFrame_ && dlePending_ && b != Etx && b != Dle) {
        dlePending_ = false;
        inFrame_ = true;
        length_ = 0;
    } else if (inFrame_ && dlePending_ && b == Etx) {
        dlePending_ = false;
        inFrame_ = false;
        return CompleteFrame();
    } else if (b == Dle) {
        dlePending_ = !dlePending_;
        if (dlePending_)
            return 0;
        // A doubled DLE stands for one data byte 0x10.
    } else {
        // Inside a frame a lone DLE before another byte is dropped.
        dlePending_ = false;
    }

    if (!inFrame_)
        return 0;
    frame_[length_++] = b;
    if (length_ == FrameCapacity) {
        inFrame_ = false;
        dlePending_ = false;
        return Dropped;
    }
    return 0;
}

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
    if (length_ == 0)
        return 0; // cannot happen: a frame starts with its identifier
    const uint8_t id = frame_[0];
    const uint8_t *payload = frame_ + 1;
    const uint32_t p = length_ - 1;

    switch (id) {
    case BinrSatelliteList::Id:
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
        if (p < BinrSolutionStatus::HeaderSize || (p - BinrSolutionStatus::HeaderSize) % BinrSolutionStatus::EntrySize != 0)
            return Dropped;
        status_.Assign(payload, p);
        break;
    default:
        break;
    }
    return id;
}
