/*
 * Encodes a simulated epoch as BINR frames, and builds the version and port replies.
 * AppendBinrEpochMessage picks a builder by identifier, and the builder fills a record that
 * AppendFrame adds to the caller's stream. Unlike the BINR2 messages, these carry position and
 * velocity as floating-point values, with angles in radians, and take their time from the UTC
 * week. No state is kept between calls.
 */
#include "binr_messages.h"

#include "gnss_time.h"
#include "raw_measurements.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Radians in one degree.
constexpr double Degree = std::numbers::pi / 180.0;

uint8_t SystemFlags(uint8_t systems)
{
    uint8_t flags = 0;
    if (systems & SimSystem::Gps)
        flags |= 0x02;
    if (systems & SimSystem::Glonass)
        flags |= 0x04;
    if (systems & SimSystem::Sbas)
        flags |= 0x08;
    if (systems & SimSystem::Galileo)
        flags |= 0x10;
    return flags;
}

void AppendPvt(ByteStream &out, const SimEpoch &e)
{
    // The raw data below uses the same UTC week time, so the two messages agree within an epoch.
    const GnssTime::WeekTime time = GnssTime::UtcWeekTime(e.unixMs);
    BinrPvtVector pvt;
    pvt.SetLatitude(e.latitudeDeg * Degree);
    pvt.SetLongitude(e.longitudeDeg * Degree);
    // The height goes out without the geoid separation, which the BINR2 message adds.
    pvt.SetHeight(e.heightM);
    // The record has one error value, so east and north are combined as a root of squares: 3 and 4
    // give 5.
    pvt.SetRmsError(float(std::hypot(e.rmsEast, e.rmsNorth)));
    pvt.SetTimeOfWeekMs((long double)time.msOfWeek);
    pvt.SetWeekNumber(int16_t(time.week - 1024)); // weeks since the rollover of 22 August 1999
    pvt.SetVelocityNorth(e.velocityNorth);
    pvt.SetVelocityEast(e.velocityEast);
    // The vertical velocity is stored straight at its offset, filling bytes 56 to 63 of the
    // record.
    StoreLe<double>(pvt.bytes + 56, e.velocityUp);
    pvt.SetNavStatus(uint8_t((e.valid ? NavFlag::Valid : 0) | (e.differential ? NavFlag::Differential : 0)));
    AppendFrame(out, pvt);
}

void AppendDop(ByteStream &out, const SimEpoch &e)
{
    BinrDopAndCounts dop;
    dop.SetGpsUsedCount(uint8_t(e.gpsUsedCount));
    dop.SetGlonassUsedCount(uint8_t(e.glonassUsedCount));
    dop.SetHdop(float(e.hdop));
    dop.SetVdop(float(e.vdop));
    AppendFrame(out, dop);
}

// The header names the used satellites; the entries list the rejected ones
// with the amount by which their signal fell short.
void AppendStatus(ByteStream &out, const SimEpoch &e)
{
    BinrSolutionStatus status;
    status.SetStatusFlags(e.valid ? 0x11 : 0x00);
    status.SetSystemFlags(SystemFlags(e.systems));
    status.SetGpsUsedMask(e.gpsUsedMask);
    status.SetGlonassUsedMask(e.glonassUsedMask);
    // The limit applies to the entries written, not to the satellites looked at, so skipped ones
    // take up no room.
    for (int i = 0; i < e.satelliteCount && status.count < int(MaxListEntries); ++i) {
        const SkySatellite &s = e.satellites[i];
        // Only GPS and GLONASS satellites are listed, the two systems the numbering below can tell
        // apart.
        if (!s.rejected || (s.system != SimSystem::Gps && s.system != SimSystem::Glonass))
            continue;
        BinrSolutionStatus::Entry &entry = status.entries[status.count++];
        // GLONASS numbers are moved up by 64 to keep them clear of the GPS ones: GLONASS 5 is
        // listed as 69.
        entry.Number = uint8_t(s.system == SimSystem::Gps ? s.number : 64 + s.number);
        // The shortfall is measured from 33, so a signal of 28.5 gives 4.5.
        StoreLe<float>(entry.Value, float(33.0 - s.snr));
    }
    AppendFrame(out, status);
}

void AppendSatellites(ByteStream &out, const SimEpoch &e)
{
    BinrSatelliteList list;
    for (int i = 0; i < e.satelliteCount && list.count < int(MaxListEntries); ++i) {
        const SkySatellite &s = e.satellites[i];
        BinrSatelliteList::Entry &entry = list.entries[list.count++];
        entry.System = s.system;
        entry.Number = s.number;
        // Whole degrees in a signed byte, so a satellite below the horizon keeps its negative
        // elevation.
        entry.Elevation = int8_t(std::lround(s.elevation));
        // An azimuth of 359.6 rounds to 360, and the remainder brings it back to 0.
        entry.Azimuth = uint16_t(std::lround(s.azimuth) % 360);
        entry.SignalToNoise = uint8_t(std::lround(s.snr));
    }
    AppendFrame(out, list);
}
} // namespace

bool AppendBinrEpochMessage(ByteStream &out, uint8_t id, const SimEpoch &epoch)
{
    switch (id) {
    case SimBinr::PvtVector:
        AppendPvt(out, epoch);
        return true;
    case SimBinr::DopAndCounts:
        AppendDop(out, epoch);
        return true;
    case SimBinr::SolutionStatus:
        AppendStatus(out, epoch);
        return true;
    case SimBinr::SatelliteList:
        AppendSatellites(out, epoch);
        return true;
    case SimBinr::RawData: {
        uint8_t payload[RawMeasurements::MaxPayload];
        const size_t length = EncodeRawMeasurements(epoch, GnssTime::UtcWeekTime(epoch.unixMs), payload);
        AppendBinrFrame(out, id, payload, length);
        return true;
    }
    default:
        // Nothing is added to the stream for an unknown identifier.
        return false;
    }
}

std::string DeviceText(const SimulatorOptions &options)
{
    // The separators are fixed, so an empty extra text leaves a space at the end.
    return options.deviceName + " " + options.versionMajor + "." + options.versionMinor + " " + options.versionExtra;
}

void AppendBinrVersion(ByteStream &out, const SimulatorOptions &options)
{
    BinrVersionInfo version;
    version.SetDeviceText(DeviceText(options));
    AppendFrame(out, version);
}

void AppendBinrPortReply(ByteStream &out, uint32_t baud, uint8_t protocolCode)
{
    // Byte 0, the port, stays zero. The rate follows in bytes 1 to 4 with the lowest byte first:
    // 115200 is sent as 00 C2 01 00.
    uint8_t payload[6] = {0};
    StoreLe<uint32_t>(payload + 1, baud);
    payload[5] = protocolCode;
    AppendBinrFrame(out, SimBinr::PortReply, payload, sizeof payload);
}
