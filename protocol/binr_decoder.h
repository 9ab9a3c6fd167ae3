#pragma once
// Takes the BINR frames of a byte stream (BinrFramer), checks the payload
// lengths of the kept messages and fills their records.

#include "binr_framer.h"
#include "binr_records.h"

#include <cstdint>

class BinrDecoder {
public:
    static constexpr uint32_t FrameCapacity = 4096;

    void Reset();
    // 0: nothing complete; -1: a frame was dropped; 1..255: a frame with this
    // identifier is complete and, for a kept identifier, its record is new.
    int PushByte(uint8_t b);
    // Whether a result is a frame of a kept identifier, whose length has been
    // checked: BINR carries no checksum, so these are the frames that show a
    // receiver talking rather than line noise that happens to hold DLE ETX.
    static bool IsCheckedMessage(int result);

    const BinrPvtVector &PvtVector() const { return pvt_; }
    const BinrDopAndCounts &DopAndCounts() const { return dop_; }
    const BinrVersionInfo &VersionInfo() const { return version_; }
    const BinrSolutionStatus &SolutionStatus() const { return status_; }
    const BinrSatelliteList &SatelliteList() const { return satellites_; }

private:
    int CompleteFrame();

    // A frame that reaches FrameCapacity bytes is dropped.
    BinrFramer<FrameCapacity - 1> framer_;

    BinrPvtVector pvt_;
    BinrDopAndCounts dop_;
    BinrVersionInfo version_;
    BinrSolutionStatus status_;
    BinrSatelliteList satellites_;
};
