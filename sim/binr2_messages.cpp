/*
 * Encodes a simulated epoch as BINR2 frames. AppendBinr2EpochMessage picks a builder by
 * identifier; the builder fills a record, scaling the epoch's floating-point values to the
 * integers the record carries, and AppendFrame adds it to the caller's stream. Raw measurements
 * are encoded into a byte payload and framed directly. The functions keep no state between calls,
 * so messages can be built in any order and the caller decides which are due.
 */
#include "binr2_messages.h"

#include "gnss_time.h"
#include "raw_measurements.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Rounds to the nearest integer and limits the result to the range of T, since converting an
// out-of-range double to an integer is undefined. As uint8_t, a DOP of 30 scaled to 300 goes out
// as 255.
template <typename T>
T Rounded(double v)
{
    return T(std::clamp(std::round(v), double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max())));
}

uint8_t SystemCode(uint8_t system)
{
    switch (system) {
    case SimSystem::Gps:
        return Binr2SatelliteList::SystemGps;
    case SimSystem::Glonass:
        return Binr2SatelliteList::SystemGlonass;
    case SimSystem::Sbas:
        return Binr2SatelliteList::SystemSbas;
    default:
        return Binr2SatelliteList::SystemGalileo;
    }
}

// Byte 50 of the status word carries the solution flags, byte 51 the systems
// with the bit meanings of the BINR status message.
uint32_t StatusWord(const SimEpoch &e)
{
    uint32_t systems = 0;
    if (e.systems & SimSystem::Gps)
        systems |= 0x02;
    if (e.systems & SimSystem::Glonass)
        systems |= 0x04;
    if (e.systems & SimSystem::Sbas)
        systems |= 0x08;
    if (e.systems & SimSystem::Galileo)
        systems |= 0x10;
    // The shift puts the systems into the second byte. With GPS and GLONASS on, the bits 0x02 and
    // 0x04 become 0x0600, beside the solution flags in the low byte.
    return (e.valid ? NavFlag::Valid : 0) | (e.differential ? NavFlag::Differential : 0) | systems << 8;
}

void AppendPvt(ByteStream &out, const SimEpoch &e)
{
    // Position and raw data both use the satellite week time in this protocol, so their time
    // stamps agree within an epoch.
    const GnssTime::WeekTime time = GnssTime::SatelliteWeekTime(e.unixMs);
    Binr2Pvt pvt;
    pvt.SetTimeOfWeekMs(uint32_t(time.msOfWeek));
    // Week 2200 goes out as 1176.
    pvt.SetWeekNumber(int16_t(time.week - 1024)); // weeks since the rollover of 22 August 1999
    // Degrees are sent in steps of 1e-7: 55.75 becomes 557500000. Even 180 degrees gives 1.8e9,
    // which fits a signed 32-bit value.
    pvt.SetLatitude(Rounded<int32_t>(e.latitudeDeg * 1e7));
    pvt.SetLongitude(Rounded<int32_t>(e.longitudeDeg * 1e7));
    // The geoid separation is added to the height before scaling: 150 m with a separation of 14.5
    // m is sent as 16450.
    pvt.SetHeight(Rounded<int32_t>((e.heightM + e.geoidSeparationM) * 100));
    pvt.SetGeoidSeparation(Rounded<int16_t>(e.geoidSeparationM * 100));
    pvt.SetRmsErrorA(Rounded<uint16_t>(e.rmsEast * 10));
    pvt.SetRmsErrorB(Rounded<uint16_t>(e.rmsNorth * 10));
    // The vertical error, the vertical velocity and the PDOP are stored straight at their byte
    // offsets in the record: 33, 43 and 49. These must move if the record's layout changes.
    StoreLe<uint16_t>(pvt.bytes + 33, Rounded<uint16_t>(e.rmsUp * 10));
    pvt.SetVelocityNorth(Rounded<int32_t>(e.velocityNorth * 100));
    pvt.SetVelocityEast(Rounded<int32_t>(e.velocityEast * 100));
    StoreLe<int32_t>(pvt.bytes + 43, Rounded<int32_t>(e.velocityUp * 100));
    pvt.SetHdop(Rounded<uint8_t>(e.hdop * 10));
    pvt.SetVdop(Rounded<uint8_t>(e.vdop * 10));
    pvt.bytes[49] = Rounded<uint8_t>(e.pdop * 10);
    pvt.SetStatusFlags(StatusWord(e));
    pvt.SetGpsUsedCount(uint8_t(e.gpsUsedCount));
    pvt.SetGlonassUsedCount(uint8_t(e.glonassUsedCount));
    pvt.SetGalileoUsedCount(uint8_t(e.galileoUsedCount));
    AppendFrame(out, pvt);
}

void AppendUsed(ByteStream &out, const SimEpoch &e)
{
    Binr2UsedSatellites used;
    // All six flags are set whatever the masks hold, so an empty mask is announced like a filled
    // one.
    used.Flags = Binr2UsedSatellites::HasGlonassUsed | Binr2UsedSatellites::HasGlonassRejected |
                 Binr2UsedSatellites::HasGpsUsed | Binr2UsedSatellites::HasGpsRejected |
                 Binr2UsedSatellites::HasGalileoUsed | Binr2UsedSatellites::HasGalileoRejected;
    used.GlonassUsedMask = e.glonassUsedMask;
    used.GlonassRejectedMask = e.glonassRejectedMask;
    used.GpsUsedMask = e.gpsUsedMask;
    used.GpsRejectedMask = e.gpsRejectedMask;
    used.GalileoUsedMask = e.galileoUsedMask;
    used.GalileoRejectedMask = e.galileoRejectedMask;
    AppendFrame(out, used);
}

// Takes no epoch: the leap seconds are a constant and are marked valid from the start.
void AppendTime(ByteStream &out)
{
    Binr2TimeInfo time;
    time.SetTimeFlags(Binr2TimeInfo::LeapSecondsValid);
    time.SetLeapSeconds(GnssTime::LeapSeconds);
    AppendFrame(out, time);
}

void AppendSatellites(ByteStream &out, const SimEpoch &e)
{
    Binr2SatelliteList list;
    // Satellites beyond MaxListEntries are left out, which keeps the index within the entries
    // array.
    for (int i = 0; i < e.satelliteCount && list.count < int(MaxListEntries); ++i) {
        const SkySatellite &s = e.satellites[i];
        Binr2SatelliteList::Entry &entry = list.entries[list.count++];
        entry.System = SystemCode(s.system);
        entry.Number = s.number;
        // Angles and signal are sent in tenths. The unsigned type turns a negative elevation into
        // 0.
        entry.Elevation = Rounded<uint16_t>(s.elevation * 10);
        // The remainder is taken after rounding, because 359.97 degrees rounds to 3600, which must
        // be sent as 0.
        entry.Azimuth = uint16_t(Rounded<uint16_t>(s.azimuth * 10) % 3600);
        entry.SignalToNoise = Rounded<uint16_t>(s.snr * 10);
    }
    AppendFrame(out, list);
}
} // namespace

bool AppendBinr2EpochMessage(ByteStream &out, uint8_t id, const SimEpoch &epoch, const SimulatorOptions &options)
{
    switch (id) {
    case SimBinr2::TimeInfo:
        AppendTime(out);
        return true;
    case SimBinr2::UsedSatellites:
        AppendUsed(out, epoch);
        return true;
    case SimBinr2::Pvt:
        AppendPvt(out, epoch);
        return true;
    case SimBinr2::SatelliteList:
        AppendSatellites(out, epoch);
        return true;
    case SimBinr2::VersionInfo:
        AppendBinr2Version(out, options);
        return true;
    case SimBinr2::RawData: {
        // The buffer has the size RawMeasurements::MaxPayload, and only the length the encoder
        // returns is framed.
        uint8_t payload[RawMeasurements::MaxPayload];
        const size_t length = EncodeRawMeasurements(epoch, GnssTime::SatelliteWeekTime(epoch.unixMs), payload);
        AppendBinr2Frame(out, id, payload, length);
        return true;
    }
    default:
        // An unknown identifier adds nothing to the stream.
        return false;
    }
}

// Used both for the message sent with an epoch and for the immediate answer to a single version
// request.
void AppendBinr2Version(ByteStream &out, const SimulatorOptions &options)
{
    Binr2VersionInfo version;
    version.SetTexts(options.deviceName, options.versionMajor, options.versionMinor, options.versionExtra);
    AppendFrame(out, version);
}

void AppendBinr2PortReply(ByteStream &out, uint8_t replyCode)
{
    Binr2PortReply reply;
    reply.SetReplyCode(replyCode);
    AppendFrame(out, reply);
}
