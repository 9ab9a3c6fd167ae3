/*
 * Appends whole BINR and BINR2 frames to the end of a byte stream. The AppendFrame overloads pass
 * records of fixed size on as they are, while lists are first encoded into a temporary payload,
 * and both end in one of the two functions that grow the stream and let the command builders write
 * into it.
 */
#include "frame_encoders.h"
#include "command_framing.h"

void AppendBinrFrame(ByteStream &out, uint8_t id, const uint8_t *payload, size_t length)
{
    const size_t start = out.size();
    // The worst case: every payload byte doubled, plus 10 id and 10 03.
    const size_t room = 2 * length + 4;
    out.resize(start + room);
    // Cuts the stream back to the real frame: three payload bytes, one of them 0x10, reserve 10
    // bytes and keep 8.
    out.resize(start + BuildBinrFrame(id, payload, length, out.data() + start, room));
}

void AppendBinr2Frame(ByteStream &out, uint8_t id, const uint8_t *payload, size_t length)
{
    // The id is the first byte of the body, so the length field and the CRC cover it; a payload of
    // 3 bytes gives a body of 4 and a frame of 12.
    ByteStream body(length + 1);
    body[0] = id;
    std::copy(payload, payload + length, body.begin() + 1);
    const size_t start = out.size();
    out.resize(start + body.size() + 8);
    BuildBinr2Frame(body.data(), body.size(), out.data() + start, body.size() + 8);
}

template <size_t N>
static void AppendBinr(ByteStream &out, uint8_t id, const ByteRecord<N> &record)
{
    AppendBinrFrame(out, id, record.bytes, N);
}

template <size_t N>
static void AppendBinr2(ByteStream &out, uint8_t id, const ByteRecord<N> &record)
{
    AppendBinr2Frame(out, id, record.bytes, N);
}

template <typename List>
static void AppendEncoded(ByteStream &out, const List &record, bool binr2, size_t room)
{
    // Encode is not told the buffer's size, so room must cover the longest payload the record can
    // produce; only the length it returns is framed.
    std::vector<uint8_t> payload(room);
    const size_t length = record.Encode(payload.data());
    if (binr2)
        AppendBinr2Frame(out, List::Id, payload.data(), length);
    else
        AppendBinrFrame(out, List::Id, payload.data(), length);
}

void AppendFrame(ByteStream &out, const BinrPvtVector &r) { AppendBinr(out, r.Id, r); }
void AppendFrame(ByteStream &out, const BinrDopAndCounts &r) { AppendBinr(out, r.Id, r); }
void AppendFrame(ByteStream &out, const BinrVersionInfo &r) { AppendBinr(out, r.Id, r); }
void AppendFrame(ByteStream &out, const BinrSolutionStatus &r)
{
    AppendEncoded(out, r, false, r.HeaderSize + r.EntrySize * MaxListEntries);
}
void AppendFrame(ByteStream &out, const BinrSatelliteList &r) { AppendEncoded(out, r, false, r.EntrySize * MaxListEntries); }
void AppendFrame(ByteStream &out, const Binr2PortReply &r) { AppendBinr2(out, r.Id, r); }
void AppendFrame(ByteStream &out, const Binr2Pvt &r) { AppendBinr2(out, r.Id, r); }
void AppendFrame(ByteStream &out, const Binr2SatelliteList &r) { AppendEncoded(out, r, true, r.EntrySize * MaxListEntries); }
void AppendFrame(ByteStream &out, const Binr2UsedSatellites &r) { AppendEncoded(out, r, true, r.MaxPayload); }
void AppendFrame(ByteStream &out, const Binr2TimeInfo &r) { AppendBinr2(out, r.Id, r); }
void AppendFrame(ByteStream &out, const Binr2VersionInfo &r) { AppendBinr2(out, r.Id, r); }
