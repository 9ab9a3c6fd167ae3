/*
 * Routes the body of a verified frame to the record that its first byte names, and returns that
 * identifier to PushByte.
 */
#include "binr2_decoder.h"

int Binr2Decoder::Deliver()
{
    // A verified frame of length 0 has no identifier; it is dropped.
    if (framer_.Length() == 0)
        return 0;
    const uint8_t id = framer_.Body()[0];
    const uint8_t *payload = framer_.Body() + 1;
    // The check for length 0 keeps this from wrapping; a length of 1 gives an empty payload with n
    // at 0.
    const size_t n = framer_.Length() - 1u;
    switch (id) {
    case Binr2PortReply::Id: portReply_.Assign(payload, n); break;
    case Binr2Pvt::Id: pvt_.Assign(payload, n); break;
    case Binr2SatelliteList::Id: satellites_.Assign(payload, n); break;
    case Binr2UsedSatellites::Id: used_.Assign(payload, n); break;
    case Binr2TimeInfo::Id: timeInfo_.Assign(payload, n); break;
    case Binr2VersionInfo::Id: version_.Assign(payload, n); break;
    // An identifier without a record fills nothing but is still returned to the caller.
    default: break;
    }
    return id;
}
