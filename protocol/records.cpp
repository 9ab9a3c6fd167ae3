/*
 * Turns the payloads of list-like receiver messages into structs and back. Assign reads fields at
 * fixed offsets, the multi-byte ones low byte first, and Encode writes them at the same offsets,
 * so the two must change together. List lengths come from the payload's size, cut to
 * MaxListEntries; the used-satellite masks instead follow a flag word that says which are present.
 * Encode checks no capacity, so the caller's buffer must hold the largest record.
 */
#include "binr2_records.h"
#include "binr_records.h"

#include <algorithm>

// The payload must hold at least HeaderSize bytes: the header is copied unchecked, and below that
// the unsigned subtraction would wrap.
void BinrSolutionStatus::Assign(const uint8_t *payload, size_t length)
{
    std::memcpy(header, payload, HeaderSize);
    count = int(std::min((length - HeaderSize) / EntrySize, MaxListEntries));
    const uint8_t *p = payload + HeaderSize;
    for (int i = 0; i < count; ++i, p += EntrySize) {
        entries[i].Number = p[0];
        std::memcpy(entries[i].Value, p + 1, sizeof entries[i].Value);
    }
}

size_t BinrSolutionStatus::Encode(uint8_t *out) const
{
    std::memcpy(out, header, HeaderSize);
    uint8_t *p = out + HeaderSize;
    for (int i = 0; i < count; ++i, p += EntrySize) {
        p[0] = entries[i].Number;
        std::memcpy(p + 1, entries[i].Value, sizeof entries[i].Value);
    }
    return size_t(p - out);
}

void BinrSatelliteList::Assign(const uint8_t *payload, size_t length)
{
    // The division drops an incomplete last entry: with 7-byte entries 20 bytes give 2, and an
    // empty payload gives none.
    count = int(std::min(length / EntrySize, MaxListEntries));
    const uint8_t *p = payload;
    for (int i = 0; i < count; ++i, p += EntrySize) {
        Entry &e = entries[i];
        e.System = p[0];
        e.Number = p[1];
        e.Unused = p[2];
        e.Elevation = LoadLe<int8_t>(p + 3);
        e.Azimuth = LoadLe<uint16_t>(p + 4);
        e.SignalToNoise = p[6];
    }
}

size_t BinrSatelliteList::Encode(uint8_t *out) const
{
    uint8_t *p = out;
    for (int i = 0; i < count; ++i, p += EntrySize) {
        const Entry &e = entries[i];
        p[0] = e.System;
        p[1] = e.Number;
        p[2] = e.Unused;
        StoreLe(p + 3, e.Elevation);
        StoreLe(p + 4, e.Azimuth);
        p[6] = e.SignalToNoise;
    }
    return size_t(p - out);
}

void Binr2SatelliteList::Assign(const uint8_t *payload, size_t length)
{
    count = int(std::min(length / EntrySize, MaxListEntries));
    const uint8_t *p = payload;
    for (int i = 0; i < count; ++i, p += EntrySize) {
        Entry &e = entries[i];
        e.System = p[0];
        e.Number = p[1];
        e.Unused = p[2];
        e.Elevation = LoadLe<uint16_t>(p + 3);
        e.Azimuth = LoadLe<uint16_t>(p + 5);
        e.SignalToNoise = LoadLe<uint16_t>(p + 7);
    }
}

size_t Binr2SatelliteList::Encode(uint8_t *out) const
{
    uint8_t *p = out;
    for (int i = 0; i < count; ++i, p += EntrySize) {
        const Entry &e = entries[i];
        p[0] = e.System;
        p[1] = e.Number;
        p[2] = e.Unused;
        StoreLe(p + 3, e.Elevation);
        StoreLe(p + 5, e.Azimuth);
        StoreLe(p + 7, e.SignalToNoise);
    }
    return size_t(p - out);
}

void Binr2UsedSatellites::Assign(const uint8_t *payload, size_t length)
{
    if (length < 2) {
        Flags = 0; // announces nothing
        return;
    }
    Flags = LoadLe<uint16_t>(payload);
    size_t offset = 2;
    // A mask that is announced but cut off loses its flag, so that Encode does not write a value
    // this payload did not hold. A mask that is not announced keeps its old value; the flags tell
    // which to read.
    auto take = [&](uint16_t flag, auto &mask) {
        if (!(Flags & flag))
            return;
        if (offset + sizeof mask <= length)
            mask = LoadLe<std::remove_reference_t<decltype(mask)>>(payload + offset);
        else
            Flags &= uint16_t(~flag);
        // Moves on even past the end, so that once one mask does not fit, the later ones lose
        // their flags too instead of being read from the wrong place.
        offset += sizeof mask;
    };
    take(HasGlonassUsed, GlonassUsedMask);
    take(HasGlonassRejected, GlonassRejectedMask);
    take(HasGpsUsed, GpsUsedMask);
    take(HasGpsRejected, GpsRejectedMask);
    take(HasGalileoUsed, GalileoUsedMask);
    take(HasGalileoRejected, GalileoRejectedMask);
}

size_t Binr2UsedSatellites::Encode(uint8_t *out) const
{
    StoreLe(out, Flags);
    size_t offset = 2;
    auto put = [&](uint16_t flag, auto mask) {
        if (!(Flags & flag))
            return;
        StoreLe(out + offset, mask);
        offset += sizeof mask;
    };
    // The order is the layout: with HasGpsUsed alone set, its mask stands at offset 2, where
    // Assign looks for it.
    put(HasGlonassUsed, GlonassUsedMask);
    put(HasGlonassRejected, GlonassRejectedMask);
    put(HasGpsUsed, GpsUsedMask);
    put(HasGpsRejected, GpsRejectedMask);
    put(HasGalileoUsed, GalileoUsedMask);
    put(HasGalileoRejected, GalileoRejectedMask);
    return offset;
}
