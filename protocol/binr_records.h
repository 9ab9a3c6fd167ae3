#pragma once
// Records of the BINR messages that the program keeps. Each holds the payload
// of the last valid message of its identifier, little-endian as received.

#include "byte_record.h"

constexpr size_t MaxListEntries = 64;

// 0x88: position, velocity and time; exactly 69 bytes.
struct BinrPvtVector : ByteRecord<69> {
    static constexpr uint8_t Id = 0x88;

    double Latitude() const { return Get<double, 0>(); }           // radians, north positive
    double Longitude() const { return Get<double, 8>(); }          // radians, east positive
    double Height() const { return Get<double, 16>(); }            // metres
    float RmsError() const { return Get<float, 24>(); }            // metres
    long double TimeOfWeekMs() const { return LoadFloat80(bytes + 28); }
    int16_t WeekNumber() const { return Get<int16_t, 38>(); }
    double VelocityNorth() const { return Get<double, 40>(); }     // metres per second
    double VelocityEast() const { return Get<double, 48>(); }      // metres per second
    uint8_t NavStatus() const { return Get<uint8_t, 68>(); }

    void SetLatitude(double v) { Set<double, 0>(v); }
    void SetLongitude(double v) { Set<double, 8>(v); }
    void SetHeight(double v) { Set<double, 16>(v); }
    void SetRmsError(float v) { Set<float, 24>(v); }
    void SetTimeOfWeekMs(long double v) { StoreFloat80(bytes + 28, v); }
    void SetWeekNumber(int16_t v) { Set<int16_t, 38>(v); }
    void SetVelocityNorth(double v) { Set<double, 40>(v); }
    void SetVelocityEast(double v) { Set<double, 48>(v); }
    void SetNavStatus(uint8_t v) { Set<uint8_t, 68>(v); }
};

// Solution flags of BinrPvtVector::NavStatus, also carried by byte 50 of Binr2Pvt.
namespace NavFlag {
constexpr uint32_t Valid = 0x01;
constexpr uint32_t TwoDimensional = 0x02;
constexpr uint32_t OneDimensional = 0x04; // BINR2 only
constexpr uint32_t Differential = 0x08;
constexpr uint32_t Corrections = 0x20;
constexpr uint32_t Anomaly = 0x80; // BINR2 only; BINR sends it in BinrSolutionStatus
} // namespace NavFlag

// 0x60: dilutions and used-satellite counts; exactly 10 bytes.
struct BinrDopAndCounts : ByteRecord<10> {
    static constexpr uint8_t Id = 0x60;

    int8_t GpsUsedCount() const { return Get<int8_t, 0>(); }
    int8_t GlonassUsedCount() const { return Get<int8_t, 1>(); }
    float Hdop() const { return Get<float, 2>(); }
    float Vdop() const { return Get<float, 6>(); }

    void SetGpsUsedCount(uint8_t v) { Set<uint8_t, 0>(v); }
    void SetGlonassUsedCount(uint8_t v) { Set<uint8_t, 1>(v); }
    void SetHdop(float v) { Set<float, 2>(v); }
    void SetVdop(float v) { Set<float, 6>(v); }
};

// 0x70: the receiver's description; exactly 76 bytes.
struct BinrVersionInfo : ByteRecord<76> {
    static constexpr uint8_t Id = 0x70;

    std::string_view DeviceText() const { return Text<1>(); }
    void SetDeviceText(std::string_view text) { SetText<1, 75>(text); }
};

// 0x93: solution status, a 16-byte header and up to 64 excluded satellites.
struct BinrSolutionStatus {
    static constexpr uint8_t Id = 0x93;
    static constexpr size_t HeaderSize = 16;
    static constexpr size_t EntrySize = 5;

    struct Entry {
        uint8_t Number = 0; // 1 to 63 GPS, 64 and above GLONASS Number - 64
        uint8_t Value[4] = {};
    };

    uint8_t header[HeaderSize] = {};
    int count = 0;
    Entry entries[MaxListEntries] = {};

    uint8_t StatusFlags() const { return header[0]; }
    uint8_t SystemFlags() const { return header[1]; }
    uint32_t GpsUsedMask() const { return LoadLe<uint32_t>(header + 4); }
    uint32_t GlonassUsedMask() const { return LoadLe<uint32_t>(header + 8); }

    void SetStatusFlags(uint8_t v) { header[0] = v; }
    void SetSystemFlags(uint8_t v) { header[1] = v; }
    void SetGpsUsedMask(uint32_t v) { StoreLe(header + 4, v); }
    void SetGlonassUsedMask(uint32_t v) { StoreLe(header + 8, v); }

    // A payload of 16 + 5n bytes (checked by the decoder); entries past 64 are not kept.
    void Assign(const uint8_t *payload, size_t length);
    // The payload of this record: header and count entries; out holds 16 + 5 * 64 bytes.
    size_t Encode(uint8_t *out) const;
};

// Status flags of BinrSolutionStatus::StatusFlags.
namespace StatusFlag {
constexpr uint8_t Anomaly = 0x80;
}

// 0x52: satellites in view, up to 64 entries of 7 bytes.
struct BinrSatelliteList {
    static constexpr uint8_t Id = 0x52;
    static constexpr size_t EntrySize = 7;

    struct Entry {
        uint8_t System = 0; // 1 GPS, 2 GLONASS, 4 SBAS, 8 Galileo
        uint8_t Number = 0;
        uint8_t Unused = 0;
        int8_t Elevation = 0;    // degrees
        uint16_t Azimuth = 0;    // degrees
        uint8_t SignalToNoise = 0; // dB-Hz
    };

    int count = 0;
    Entry entries[MaxListEntries] = {};

    // A payload of 7n bytes (checked by the decoder); entries past 64 are not kept.
    void Assign(const uint8_t *payload, size_t length);
    // The payload of this record: out holds 7 * 64 bytes.
    size_t Encode(uint8_t *out) const;
};
