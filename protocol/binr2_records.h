#pragma once
// Records of the BINR2 messages that the program keeps. The decoder checks no
// length per identifier: a payload longer than its record is cut at the
// record's end, and a shorter one leaves the rest of the record zero.

#include "binr_records.h"
#include "byte_record.h"

// 0x80: reply to a port setting.
struct Binr2PortReply : ByteRecord<2> {
    static constexpr uint8_t Id = 0x80;
    static constexpr uint8_t PortTaken = 2;

    uint8_t ReplyCode() const { return Get<uint8_t, 0>(); }
    void SetReplyCode(uint8_t v) { Set<uint8_t, 0>(v); }
};

// 0x90: position, velocity, time and quality.
struct Binr2Pvt : ByteRecord<58> {
    static constexpr uint8_t Id = 0x90;

    uint32_t TimeOfWeekMs() const { return Get<uint32_t, 0>(); }
    int16_t WeekNumber() const { return Get<int16_t, 8>(); }
    int32_t Latitude() const { return Get<int32_t, 15>(); }        // 1e-7 degree
    int32_t Longitude() const { return Get<int32_t, 19>(); }       // 1e-7 degree
    int32_t Height() const { return Get<int32_t, 23>(); }          // cm above the ellipsoid
    int16_t GeoidSeparation() const { return Get<int16_t, 27>(); } // cm
    uint16_t RmsErrorA() const { return Get<uint16_t, 29>(); }     // dm
    uint16_t RmsErrorB() const { return Get<uint16_t, 31>(); }     // dm
    int32_t VelocityNorth() const { return Get<int32_t, 35>(); }   // cm/s
    int32_t VelocityEast() const { return Get<int32_t, 39>(); }    // cm/s
    uint8_t Hdop() const { return Get<uint8_t, 47>(); }            // tenths
    uint8_t Vdop() const { return Get<uint8_t, 48>(); }            // tenths
    uint32_t StatusFlags() const { return Get<uint32_t, 50>(); }   // byte 50 as NavFlag, byte 51 as SystemFlags
    uint8_t GpsUsedCount() const { return Get<uint8_t, 54>(); }
    uint8_t GlonassUsedCount() const { return Get<uint8_t, 55>(); }
    uint8_t GalileoUsedCount() const { return Get<uint8_t, 56>(); }

    void SetTimeOfWeekMs(uint32_t v) { Set<uint32_t, 0>(v); }
    void SetWeekNumber(int16_t v) { Set<int16_t, 8>(v); }
    void SetLatitude(int32_t v) { Set<int32_t, 15>(v); }
    void SetLongitude(int32_t v) { Set<int32_t, 19>(v); }
    void SetHeight(int32_t v) { Set<int32_t, 23>(v); }
    void SetGeoidSeparation(int16_t v) { Set<int16_t, 27>(v); }
    void SetRmsErrorA(uint16_t v) { Set<uint16_t, 29>(v); }
    void SetRmsErrorB(uint16_t v) { Set<uint16_t, 31>(v); }
    void SetVelocityNorth(int32_t v) { Set<int32_t, 35>(v); }
    void SetVelocityEast(int32_t v) { Set<int32_t, 39>(v); }
    void SetHdop(uint8_t v) { Set<uint8_t, 47>(v); }
    void SetVdop(uint8_t v) { Set<uint8_t, 48>(v); }
    void SetStatusFlags(uint32_t v) { Set<uint32_t, 50>(v); }
    void SetGpsUsedCount(uint8_t v) { Set<uint8_t, 54>(v); }
    void SetGlonassUsedCount(uint8_t v) { Set<uint8_t, 55>(v); }
    void SetGalileoUsedCount(uint8_t v) { Set<uint8_t, 56>(v); }
};

// 0xA0: satellites in view, up to 64 entries of 9 bytes.
struct Binr2SatelliteList {
    static constexpr uint8_t Id = 0xA0;
    static constexpr size_t EntrySize = 9;

    // The satellite systems of an entry's System byte, one bit each, as the
    // sky view, the NMEA writer and the simulated receiver read them. GPS
    // and GLONASS have the reverse of BINR's codes.
    static constexpr uint8_t SystemGlonass = 1;
    static constexpr uint8_t SystemGps = 2;
    static constexpr uint8_t SystemSbas = 4;
    static constexpr uint8_t SystemGalileo = 8;

    struct Entry {
        uint8_t System = 0;        // one of the System values above
        uint8_t Number = 0;
        uint8_t Unused = 0;
        uint16_t Elevation = 0;     // tenths of a degree
        uint16_t Azimuth = 0;       // tenths of a degree
        uint16_t SignalToNoise = 0; // tenths of a dB-Hz
    };

    int count = 0;
    Entry entries[MaxListEntries] = {};

    // Takes length / 9 whole entries, at most 64; a trailing part entry is ignored.
    void Assign(const uint8_t *payload, size_t length);
    // The payload of this record: out holds 9 * 64 bytes.
    size_t Encode(uint8_t *out) const;
};

// 0xA1: used and rejected satellites; fields present by flag bits.
struct Binr2UsedSatellites {
    static constexpr uint8_t Id = 0xA1;

    // Flag bits, in the order their fields follow the flag word.
    static constexpr uint16_t HasGlonassUsed = 1u << 0;
    static constexpr uint16_t HasGlonassRejected = 1u << 8;
    static constexpr uint16_t HasGpsUsed = 1u << 1;
    static constexpr uint16_t HasGpsRejected = 1u << 9;
    static constexpr uint16_t HasGalileoUsed = 1u << 3;
    static constexpr uint16_t HasGalileoRejected = 1u << 11;
    static constexpr size_t MaxPayload = 2 + 4 * 4 + 2 * 8;

    uint16_t Flags = 0;
    uint32_t GlonassUsedMask = 0;
    uint32_t GlonassRejectedMask = 0;
    uint32_t GpsUsedMask = 0;
    uint32_t GpsRejectedMask = 0;
    uint64_t GalileoUsedMask = 0;
    uint64_t GalileoRejectedMask = 0;

    // Copies the fields that the flags announce and the payload holds whole.
    // A field that the payload cut short keeps its older value and its flag
    // bit is cleared, so that no reader takes it for new.
    void Assign(const uint8_t *payload, size_t length);
    // The payload for Flags and the masks: out holds MaxPayload bytes.
    size_t Encode(uint8_t *out) const;
};

// 0xB2: time scale information.
struct Binr2TimeInfo : ByteRecord<27> {
    static constexpr uint8_t Id = 0xB2;
    static constexpr uint8_t LeapSecondsValid = 0x40;

    uint8_t TimeFlags() const { return Get<uint8_t, 0>(); }
    uint8_t LeapSeconds() const { return Get<uint8_t, 26>(); }

    void SetTimeFlags(uint8_t v) { Set<uint8_t, 0>(v); }
    void SetLeapSeconds(uint8_t v) { Set<uint8_t, 26>(v); }
};

// 0xC0: the receiver's name and version.
struct Binr2VersionInfo : ByteRecord<64> {
    static constexpr uint8_t Id = 0xC0;

    std::string_view DeviceName() const { return Text<1>(); }
    std::string_view VersionMajor() const { return Text<7>(); }
    std::string_view VersionMinor() const { return Text<10>(); }
    std::string_view VersionExtra() const { return Text<13>(); }

    void SetTexts(std::string_view name, std::string_view major, std::string_view minor, std::string_view extra)
    {
        SetText<1, 6>(name);
        SetText<7, 3>(major);
        SetText<10, 3>(minor);
        SetText<13, 51>(extra);
    }
};
