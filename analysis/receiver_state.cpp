/*
 * Takes each decoded message once and keeps from it the newest solution, the used satellites, the
 * satellites window's rows and the sky, returning bits for what changed. A binary solution message
 * replaces the used list in one go, while NMEA spreads an epoch over several sentences, so used_
 * gathers GSA sentences until a later GSA closes the epoch. The same used_ marks the sky, so the
 * marks depend on what has come in by then. A binary sky is filled at once; an NMEA sky is only
 * flagged, and is made when Sky() is read.
 */
#include "receiver_state.h"
#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "nmea_reader.h"
#include "receiver_input.h"

namespace {
// TakeNmea calls this for the six GSV kinds alone, so the default is NavIC. A GSV kind added there
// needs a case here, or it would read the NavIC table.
const NmeaSentenceTable &GsvTable(const NmeaReader &reader, int kind)
{
    switch (kind) {
    case NmeaGpgsv:
        return reader.GpgsvTable();
    case NmeaGlgsv:
        return reader.GlgsvTable();
    case NmeaGagsv:
        return reader.GagsvTable();
    case NmeaBeidouGsv:
        return reader.BeidouGsvTable();
    case NmeaQzssGsv:
        return reader.QzssGsvTable();
    default:
        return reader.NavicGsvTable();
    }
}
// Bit k stands for satellite k + 1: a mask of 0x5 adds the numbers 1 and 3.
void AddMask(SatelliteUse::Numbers &row, uint32_t mask)
{
    for (int k = 0; k < 32; ++k)
        if (mask & (1u << k))
            row.Add(k + 1);
}

// The rows of the window from an NMEA epoch's used satellites; QZSS and
// NavIC have no row.
void FillUse(SatelliteUse &use, const UsedSatelliteList &used)
{
    // Each FillUse starts from a fresh value, so rows and status words that this message does not
    // give hold nothing from the one before.
    use = SatelliteUse();
    use.galileoGiven = true;
    for (const UsedSatellite &s : used) {
        switch (s.system) {
        case SystemGps: use.used[SatelliteUse::Gps].Add(s.number); break;
        case SystemGlonass: use.used[SatelliteUse::Glonass].Add(s.number); break;
        case SystemGll: use.used[SatelliteUse::Galileo].Add(s.number); break;
        case SystemBeidou: use.used[SatelliteUse::Beidou].Add(s.number); break;
        default: break;
        }
    }
}

void FillUse(SatelliteUse &use, const BinrSolutionStatus &status)
{
    use = SatelliteUse();
    use.statusGiven = true;
    use.statusA = status.StatusFlags();
    use.statusB = status.SystemFlags();
    AddMask(use.used[SatelliteUse::Gps], status.GpsUsedMask());
    AddMask(use.used[SatelliteUse::Glonass], status.GlonassUsedMask());
    // The entry count and numbers are signed bytes: a number of 128 or more
    // reads negative and counts as GPS.
    const int count = int(int8_t(uint8_t(status.count)));
    // A count of 200 reads as -56 and gives no entries; the second bound keeps the index within
    // the list when the count is too large.
    for (int i = 0; i < count && i < int(MaxListEntries); ++i) {
        const int n = int8_t(status.entries[i].Number);
        // Both systems share one numbering, split at 64: entry 7 is GPS 7, entry 70 is GLONASS 6.
        if (n < 64)
            use.rejected[SatelliteUse::Gps].Add(n);
        else
            use.rejected[SatelliteUse::Glonass].Add(n - 64);
    }
}

void FillUse(SatelliteUse &use, uint32_t flags, const Binr2UsedSatellites &used)
{
    use = SatelliteUse();
    use.statusGiven = true;
    use.galileoGiven = true;
    // The low byte is the first status word and the next byte the second: flags of 0x1234 give
    // 0x34 and 0x12.
    use.statusA = uint8_t(flags & 0xFF);
    use.statusB = uint8_t(flags >> 8);
    const uint16_t has = used.Flags;
    // A mask counts only when its Has flag is set. The cast keeps the low 32 bits, the satellites
    // 1 to 32 that AddMask walks.
    auto add = [](SatelliteUse::Numbers &row, bool given, uint64_t mask) {
        if (given)
            AddMask(row, uint32_t(mask));
    };
    add(use.used[SatelliteUse::Gps], has & Binr2UsedSatellites::HasGpsUsed, used.GpsUsedMask);
    add(use.used[SatelliteUse::Glonass], has & Binr2UsedSatellites::HasGlonassUsed, used.GlonassUsedMask);
    add(use.used[SatelliteUse::Galileo], has & Binr2UsedSatellites::HasGalileoUsed, used.GalileoUsedMask);
    add(use.rejected[SatelliteUse::Gps], has & Binr2UsedSatellites::HasGpsRejected, used.GpsRejectedMask);
    add(use.rejected[SatelliteUse::Glonass], has & Binr2UsedSatellites::HasGlonassRejected,
        used.GlonassRejectedMask);
    add(use.rejected[SatelliteUse::Galileo], has & Binr2UsedSatellites::HasGalileoRejected,
        used.GalileoRejectedMask);
}

} // namespace

// Every field goes back to its initializer, so a field added to the class needs one that means
// "nothing known".
void ReceiverState::Reset() { *this = ReceiverState(); }

uint32_t ReceiverState::Take(const ReceiverInput &input, const InputFrame &frame)
{
    if (!frame.state)
        return NoChange;
    // The type of the decoder that Visit passes picks the overload, and with it the Take method;
    // frame.result goes along as the message id or sentence kind.
    struct {
        ReceiverState &state;
        int result;
        uint32_t operator()(const NmeaReader &reader) const { return state.TakeNmea(reader, result); }
        uint32_t operator()(const BinrDecoder &decoder) const { return state.TakeBinr(decoder, result); }
        uint32_t operator()(const Binr2Decoder &decoder) const { return state.TakeBinr2(decoder, result); }
    } take{*this, frame.result};
    return input.Visit(take);
}

const SkySnapshot &ReceiverState::Sky() const
{
    // The flag is cleared once the sky is made, so further reads return the same one until a GSV
    // or GSA sentence sets the flag again. This const method writes members, so it must not run at
    // the same time in two threads.
    if (skyFromGsv_) {
        gsv_.BuildSky(used_.View(), sky_);
        skyFromGsv_ = false;
    }
    return sky_;
}

uint32_t ReceiverState::TakeBinr(const BinrDecoder &decoder, int id)
{
    // The list is marked with the satellites of the last solution message; a solution that comes
    // later does not mark it again.
    if (id == BinrSatelliteList::Id) {
        FillFromBinr(sky_, decoder.SatelliteList(), used_.View());
        return SkyChanged;
    }
    if (id != BinrPvtVector::Id)
        return NoChange;
    // The used satellites are those of the last solution status.
    used_.Clear();
    const BinrSolutionStatus &status = decoder.SolutionStatus();
    const uint32_t gps = status.GpsUsedMask();
    const uint32_t glonass = status.GlonassUsedMask();
    // The systems alternate by number: masks 0x3 for GPS and 0x1 for GLONASS give GPS 1, GLONASS
    // 1, GPS 2.
    for (int k = 0; k < 32; ++k) {
        if (gps & (1u << k))
            used_.Add(SystemGps, uint8_t(k + 1));
        if (glonass & (1u << k))
            used_.Add(SystemGlonass, uint8_t(k + 1));
    }
    FillUse(use_, status);
    const Solution s = SolutionFromBinr(decoder);
    // Without a usable solution the newest one and the count stay as they were, but the rows
    // filled above are new and are still reported.
    if (s.source == SolutionSource::None)
        return UseChanged;
    solution_ = s;
    ++solutionCount_;
    return SolutionChanged | UseChanged;
}

uint32_t ReceiverState::TakeBinr2(const Binr2Decoder &decoder, int id)
{
    if (id == Binr2SatelliteList::Id) {
        FillFromBinr2(sky_, decoder.SatelliteList(), used_.View());
        return SkyChanged;
    }
    if (id != Binr2Pvt::Id)
        return NoChange;
    // Three systems can report 96 used satellites; the list keeps the first
    // 64 in this order.
    used_.Clear();
    const Binr2UsedSatellites &used = decoder.UsedSatellites();
    const uint16_t has = used.Flags;
    // Going by number first shares the 64 places out: with all three masks full, the numbers 1 to
    // 21 of each system fit, and GPS 22 takes the last place.
    for (int k = 0; k < 32; ++k) {
        const uint64_t bit = uint64_t(1) << k;
        if ((has & Binr2UsedSatellites::HasGpsUsed) && (used.GpsUsedMask & bit))
            used_.Add(SystemGps, uint8_t(k + 1));
        if ((has & Binr2UsedSatellites::HasGlonassUsed) && (used.GlonassUsedMask & bit))
            used_.Add(SystemGlonass, uint8_t(k + 1));
        if ((has & Binr2UsedSatellites::HasGalileoUsed) && (uint32_t(used.GalileoUsedMask) & bit))
            used_.Add(SystemGll, uint8_t(k + 1));
    }
    FillUse(use_, decoder.Pvt().StatusFlags(), used);
    solution_ = SolutionFromBinr2(decoder);
    ++solutionCount_;
    return SolutionChanged | UseChanged;
}

uint32_t ReceiverState::TakeNmea(const NmeaReader &reader, int kind)
{
    uint32_t change = NoChange;
    // Any other sentence, even one the switch ignores, ends a run of GSA sentences. In GGA, GSA,
    // GSA, GSV, GSA the second GSA joins the first, and the third closes their epoch.
    if (kind != NmeaGsa)
        newEpoch_ = true;
    switch (kind) {
    // GNS comes before GGA and GGA before RMC, by what the reader has counted, so that an epoch
    // sent in several of these sentences does not count as several solutions.
    case NmeaGga:
    case NmeaRmc:
    case NmeaGns:
        // Only the sentence that carries the position makes a new solution.
        if ((kind == NmeaGns && reader.GnsCount() != 0) ||
            (kind == NmeaGga && reader.GnsCount() == 0) ||
            (kind == NmeaRmc && reader.GgaCount() == 0 && reader.GnsCount() == 0)) {
            if (const Solution s = SolutionFromNmea(reader, used_); s.source != SolutionSource::None) {
                solution_ = s;
                ++solutionCount_;
                change |= SolutionChanged;
            }
        }
        break;
    case NmeaGsa:
        // The first GSA of an epoch closes what the epoch before collected.
        if (newEpoch_) {
            newEpoch_ = false;
            // The order matters: the old epoch is sorted and copied before used_ is cleared, and
            // used_ is cleared before this sentence is collected, or the two epochs would mix.
            used_.Sort();
            epochUsed_ = used_;
            FillUse(use_, epochUsed_);
            used_.Clear();
            change |= UsedEpochEnded | UseChanged;
        }
        used_.CollectGsa(reader.GsaTable());
        // The sky's marks follow the collection, so that a receiver that
        // sends its GSV sentences before its GSA sentences has them right
        // by the end of each epoch too.
        if (gsv_.AnyComplete()) {
            skyFromGsv_ = true;
            change |= SkyChanged;
        }
        break;
    case NmeaGpgsv:
    case NmeaGlgsv:
    case NmeaGagsv:
    case NmeaBeidouGsv:
    case NmeaQzssGsv:
    case NmeaNavicGsv: {
        const NmeaSentenceTable &sentence = GsvTable(reader, kind);
        if (gsv_.Take(sentence, GsvTalkerOf(sentence), reader.GlgsvCount() != 0)) {
            skyFromGsv_ = true;
            change |= SkyChanged;
        }
        break;
    }
    default:
        break;
    }
    return change;
}
