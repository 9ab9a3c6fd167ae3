#pragma once
// Takes the verified BINR2 frames of a byte stream (Binr2Framer) and fills
// the records of the kept messages.

#include "binr2_framer.h"
#include "binr2_records.h"

#include <cstdint>

class Binr2Decoder {
public:
    using ScanState = Binr2Framer::ScanState;
    static const char *StateName(ScanState state) { return Binr2Framer::StateName(state); }

    void Reset() { framer_.Reset(); }
    // The identifier of a frame that verified with this byte, or 0.
    int PushByte(uint8_t b) { return framer_.PushByte(b) ? Deliver() : 0; }

    const Binr2PortReply &PortReply() const { return portReply_; }
    const Binr2Pvt &Pvt() const { return pvt_; }
    const Binr2SatelliteList &SatelliteList() const { return satellites_; }
    const Binr2UsedSatellites &UsedSatellites() const { return used_; }
    const Binr2TimeInfo &TimeInfo() const { return timeInfo_; }
    const Binr2VersionInfo &VersionInfo() const { return version_; }

    ScanState PrimaryState() const { return framer_.PrimaryState(); }
    ScanState SecondaryState() const { return framer_.SecondaryState(); }

private:
    int Deliver();

    Binr2Framer framer_;

    Binr2PortReply portReply_;
    Binr2Pvt pvt_;
    Binr2SatelliteList satellites_;
    Binr2UsedSatellites used_;
    Binr2TimeInfo timeInfo_;
    Binr2VersionInfo version_;
};
