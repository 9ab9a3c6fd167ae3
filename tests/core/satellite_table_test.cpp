/*
 * Checks how satellite lists from NMEA GSV sentences and from two binary record formats end up in
 * one SatelliteTable. The GSV tests push text byte by byte through NmeaReader, pass each finished
 * sentence to GsvGathering, and rebuild the sky when a cycle is complete; reader, gathering and
 * sky live through a whole test, so the order of the sentences matters. The binary tests fill the
 * table straight from a list, and one of them also writes the list out as GSV text and reads it
 * back to compare both routes. Identifier numbering, signal names and sorting are tested on their
 * own.
 */
#include "satellite_table.h"

#include "binr2_records.h"
#include "binr_records.h"
#include "binr2_decoder.h"
#include "nmea_reader.h"
#include "nmea_sentences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// ---- NMEA identifiers ----

struct IdentifierCase {
    const char *name;
    int32_t identifier;
    GsvTalker talker;
    // Whether a GLGSV sentence has come before. It decides what 65 and up mean under the GPS
    // talker: 70 is Q 6 once one was seen, and GLONASS 6 otherwise.
    bool glonassSeen;
    uint8_t system;
    // Not compared when the expected system is SystemNone.
    uint8_t number;
};

// gtest finds this by overload and prints the case's name on a failure instead of the raw bytes of
// the struct.
void PrintTo(const IdentifierCase &c, std::ostream *os) { *os << c.name; }

class GsvIdentifier : public testing::TestWithParam<IdentifierCase> {};

TEST_P(GsvIdentifier, GivesSystemAndNumber)
{
    const IdentifierCase &c = GetParam();
    const SatelliteEntry e = GsvSatellite(c.identifier, c.talker, c.glonassSeen);
    // The casts make gtest print numbers; a uint8_t would be printed as a character.
    EXPECT_EQ(int(e.system), int(c.system));
    if (c.system != SystemNone) {
        EXPECT_EQ(int(e.number), int(c.number));
    }
}

constexpr GsvTalker GP = GsvTalker::Gps, GL = GsvTalker::Glonass, GA = GsvTalker::Galileo, GB = GsvTalker::Beidou,
                    GQ = GsvTalker::Qzss, GI = GsvTalker::Navic;

// The rows stand mostly at the edges of the ranges. SBAS adds 87 (33 gives 120), GLONASS takes off
// 64 (88 gives 24), and the high Galileo numbers take off 150 (201 gives 51). Under the Galileo
// talker 1 to 36 are Galileo's own, and 37 falls back to SBAS, 37 + 87 = 124. Identifiers are
// taken modulo 256 first, so 257 is GPS 1 and 512 becomes 0, which is no satellite. BeiDou also
// accepts its number plus 200, and QZSS its number plus 192.
INSTANTIATE_TEST_SUITE_P(
    Table, GsvIdentifier,
    testing::Values(IdentifierCase{"Zero", 0, GP, false, SystemNone, 0},
                    IdentifierCase{"Gps1", 1, GP, false, SystemGps, 1},
                    IdentifierCase{"Gps32", 32, GP, true, SystemGps, 32},
                    IdentifierCase{"Sbas33", 33, GP, false, SystemSbas, 120},
                    IdentifierCase{"Sbas63", 63, GP, false, SystemSbas, 150},
                    IdentifierCase{"Glonass64", 64, GL, true, SystemGlonass, 0},
                    IdentifierCase{"Glonass65InGlgsv", 65, GL, true, SystemGlonass, 1},
                    IdentifierCase{"Glonass65InGpgsvBeforeAnyGlgsv", 65, GP, false, SystemGlonass, 1},
                    IdentifierCase{"Glonass88", 88, GL, false, SystemGlonass, 24},
                    IdentifierCase{"Q6InGpgsvOnceGlgsvSeen", 70, GP, true, SystemQ, 6},
                    IdentifierCase{"GagsvIsNoGpgsv", 70, GA, true, SystemGlonass, 6},
                    IdentifierCase{"Galileo1InGagsv", 1, GA, true, SystemGll, 1},
                    IdentifierCase{"Galileo36InGagsv", 36, GA, false, SystemGll, 36},
                    IdentifierCase{"Sbas37InGagsv", 37, GA, false, SystemSbas, 124},
                    IdentifierCase{"NoSystemAt89", 89, GL, false, SystemNone, 0},
                    IdentifierCase{"NoSystemAt120", 120, GP, false, SystemNone, 0},
                    IdentifierCase{"NoSystemAt150", 150, GA, false, SystemNone, 0},
                    IdentifierCase{"Gll151", 151, GA, false, SystemGll, 1},
                    IdentifierCase{"Gll160", 160, GP, false, SystemGll, 10},
                    IdentifierCase{"Gll201IsA", 201, GA, false, SystemGll, 51},
                    IdentifierCase{"Gll202IsB", 202, GA, false, SystemGll, 52},
                    IdentifierCase{"Modulo256", 257, GP, false, SystemGps, 1},
                    IdentifierCase{"Multiple256", 512, GP, false, SystemNone, 0},
                    // BeiDou, QZSS and NavIC within their talkers, as NMEA 4.11 numbers them.
                    IdentifierCase{"Beidou1", 1, GB, true, SystemBeidou, 1},
                    IdentifierCase{"Beidou63", 63, GB, false, SystemBeidou, 63},
                    IdentifierCase{"NoBeidou64", 64, GB, false, SystemNone, 0},
                    IdentifierCase{"Beidou208IsEight", 208, GB, false, SystemBeidou, 8},
                    IdentifierCase{"Qzss10", 10, GQ, false, SystemQzss, 10},
                    IdentifierCase{"NoQzss11", 11, GQ, false, SystemNone, 0},
                    IdentifierCase{"QzssPrn193IsOne", 193, GQ, false, SystemQzss, 1},
                    IdentifierCase{"Navic14", 14, GI, false, SystemNavic, 14},
                    IdentifierCase{"NoNavic15", 15, GI, false, SystemNone, 0}),
    [](const testing::TestParamInfo<IdentifierCase> &info) { return info.param.name; });

// ---- GSV cycles ----

// Sentences go through the real reader, so the fields are what the program
// hands over: no checksum here, so the last field keeps its line end.
class GsvCycle : public testing::Test {
protected:
    NmeaReader reader;
    GsvGathering gsv;
    SatelliteTable sky;
    // Read at the moment a cycle completes, so a test must fill it before it calls Take.
    std::vector<UsedSatellite> usedList;
    bool changed = false; // the sentence completed a cycle

    // Sends one sentence through reader and gathering. The sky is rebuilt only when this sentence
    // completes a cycle; otherwise it keeps what the last complete cycle left, which is what the
    // tests of broken cycles look at.
    void Take(const std::string &text)
    {
        int kind = 0;
        for (unsigned char c : text + "\r\n")
            if (int r = reader.PushByte(c); r != 0)
                kind = r;
        // Each talker has its own table in the reader, so the kind returned by PushByte picks the
        // one just filled. A sentence of another kind, or one the reader did not accept, leaves a
        // null pointer and fails the check below.
        const NmeaSentenceTable *sentence = kind == NmeaGpgsv       ? &reader.GpgsvTable()
                                            : kind == NmeaGlgsv     ? &reader.GlgsvTable()
                                            : kind == NmeaGagsv     ? &reader.GagsvTable()
                                            : kind == NmeaBeidouGsv ? &reader.BeidouGsvTable()
                                                                    : nullptr;
        // ASSERT leaves only this helper, not the test that called it, so the text is printed to
        // show which sentence it was.
        ASSERT_NE(sentence, nullptr) << text;
        // The last argument is the "GLONASS seen" state that GsvSatellite needs, taken from the
        // reader's count of GLGSV sentences so far.
        changed = gsv.Take(*sentence, GsvTalkerOf(*sentence), reader.GlgsvCount() != 0);
        if (changed)
            gsv.BuildSky({usedList.data(), int(usedList.size())}, sky);
    }

    // Afterwards changed speaks for the last sentence only, not for the whole list.
    void TakeAll(const std::vector<std::string> &sentences)
    {
        for (const std::string &s : sentences)
            Take(s);
    }

    // Packs system and number into one integer, so that a whole sky compares as one vector: GPS 5
    // is 1005, GLONASS 6 is 2006, Galileo 3 is 8003 and BeiDou 13 is 32013. A number fits in a
    // byte, so it cannot spill into the thousands.
    static std::vector<int> Numbers(const SatelliteTable &t)
    {
        std::vector<int> out;
        for (int i = 0; i < t.count; ++i)
            out.push_back(t.entries[i].system * 1000 + t.entries[i].number);
        return out;
    }

    // "L1 45 L5 40" of one entry.
    static std::string Signals(const SatelliteEntry &e)
    {
        // A signal without a name still adds its space and its ratio, which is why such an entry
        // shows two spaces in a row.
        std::string out;
        for (int i = 0; i < e.signalCount; ++i)
            out += (i ? " " : "") + std::string(SignalName(e.system, e.signalLevels[i].id)) + " " +
                   std::to_string(e.signalLevels[i].snr);
        return out;
    }
};

// Eleven satellites in three sentences of 4, 4 and 3. After the name come the count of sentences,
// the sentence's place, the satellites in view, and then number, elevation, azimuth and ratio for
// each satellite.
const std::vector<std::string> gpsCycle = {"$GPGSV,3,1,11,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45",
                                           "$GPGSV,3,2,11,05,10,010,30,06,20,020,31,07,30,030,32,08,40,040,33",
                                           "$GPGSV,3,3,11,09,50,050,34,10,60,060,35,11,70,070,36"};

TEST_F(GsvCycle, IsSeenWhenItsLastSentenceComes)
{
    // The first two sentences alone must leave the sky empty, although they already hold eight
    // satellites.
    Take(gpsCycle[0]);
    Take(gpsCycle[1]);
    EXPECT_FALSE(changed);
    EXPECT_EQ(sky.count, 0);
    Take(gpsCycle[2]);
    EXPECT_TRUE(changed);
    ASSERT_EQ(sky.count, 11);
    EXPECT_EQ(Numbers(sky), (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011}));
    EXPECT_EQ(sky.entries[0].elevation, 40);
    EXPECT_EQ(sky.entries[0].azimuth, 83);
    EXPECT_EQ(sky.entries[0].snr, 46);
    EXPECT_EQ(sky.entries[10].snr, 36); // "36\r\n": the line end ends the number
    // The next cycle replaces it only once it is complete.
    Take("$GPGSV,2,1,05,12,40,083,46,13,17,308,41,14,07,344,39,15,22,228,45");
    EXPECT_FALSE(changed);
    EXPECT_EQ(sky.count, 11);
    Take("$GPGSV,2,2,05,16,40,083,46");
    // The new cycle replaces the old one as a whole: none of the satellites 1 to 11 remains.
    EXPECT_EQ(Numbers(sky), (std::vector<int>{1012, 1013, 1014, 1015, 1016}));
}

// A log that starts in the middle of a cycle, and a cycle that loses a
// sentence (a checksum that failed): neither half cycle is shown, the
// complete one before stays.
TEST_F(GsvCycle, OnlyWholeCyclesCount)
{
    // Sentences 2 and 3 without the first: reaching the last sentence is not enough to complete a
    // cycle.
    TakeAll({gpsCycle[1], gpsCycle[2]});
    EXPECT_FALSE(changed);
    EXPECT_EQ(sky.count, 0);
    TakeAll(gpsCycle);
    EXPECT_EQ(sky.count, 11);
    // Sentence 3 comes straight after sentence 1. Had the gap gone unnoticed, satellites 21 to 24
    // would be in the sky.
    TakeAll({"$GPGSV,3,1,11,21,40,083,46,22,17,308,41,23,07,344,39,24,22,228,45", gpsCycle[2]});
    EXPECT_FALSE(changed);
    // GPS 1 is still first, so the earlier complete cycle was kept and not mixed with the new
    // half.
    EXPECT_EQ(sky.entries[0].number, 1);
    TakeAll({"$GPGSV,2,1,05,12,40,083,46,13,17,308,41,14,07,344,39,15,22,228,45", "$GPGSV,3,2,05,16,40,083,46"});
    EXPECT_FALSE(changed); // the count of sentences changed under way
    EXPECT_EQ(sky.count, 11);
}

// One cycle per signal (NMEA 4.10 and later): each satellite once, with
// each signal's ratio in the order of the bands, whatever the order of the
// cycles; the strongest is the satellite's ratio.
TEST_F(GsvCycle, EachSatelliteOnceWithEachSignal)
{
    // The last field of each sentence is the signal, so two GPS sentences with 1 and 7 are two
    // cycles side by side and the second does not replace the first. Satellite 12 has an empty
    // ratio in the first of them.
    TakeAll({"$GPGSV,1,1,02,05,40,083,46,12,17,308,,1", "$GPGSV,1,1,02,05,40,083,41,12,17,308,38,7",
             "$GAGSV,1,1,01,11,63,342,37,1", "$GAGSV,1,1,01,11,63,342,44,7", "$GBGSV,1,1,01,08,49,229,27,1",
             "$GBGSV,1,1,01,08,49,229,30,"});
    EXPECT_EQ(Numbers(sky), (std::vector<int>{1005, 1012, 8011, 32008}));
    EXPECT_EQ(Signals(sky.entries[0]), "L1 46 L5 41");
    // The empty ratio reads as 0 but the signal stays listed, and the satellite's own ratio is
    // then the larger one, 38.
    EXPECT_EQ(Signals(sky.entries[1]), "L1 0 L5 38");
    EXPECT_EQ(sky.entries[1].snr, 38);
    // E5a came first, as signal 1, yet E1 is listed first: the order is that of SignalOrder, not
    // of arrival or of the signal's number.
    EXPECT_EQ(Signals(sky.entries[2]), "E1 44 E5a 37");
    EXPECT_EQ(Signals(sky.entries[3]), "B1I 27  30"); // an empty signal field: a signal without a name
    EXPECT_EQ(sky.entries[3].snr, 30);
}

// Where a receiver puts its GSV sentences among the others does not change
// the sky: it is the union of the latest complete cycle of each talker and
// signal.
TEST_F(GsvCycle, SkyIsTheUnionOfTheLatestCycles)
{
    // Each of these is a cycle of a single sentence, so every Take completes one.
    const std::vector<std::string> cycles = {"$GPGSV,1,1,02,05,40,083,46,12,17,308,41,1",
                                             "$GLGSV,1,1,02,65,40,083,46,70,17,308,41,1",
                                             "$GAGSV,1,1,01,03,40,083,46,7", "$GBGSV,1,1,01,13,40,083,46,1"};
    TakeAll(cycles);
    // A copy of the numbers, since sky is rebuilt in the loop below.
    const std::vector<int> all = Numbers(sky);
    EXPECT_EQ(all, (std::vector<int>{1005, 1012, 2001, 2006, 8003, 32013}));
    // The same cycles again, one at a time: nothing drops out meanwhile.
    for (const std::string &cycle : {cycles[2], cycles[0], cycles[3], cycles[1]}) {
        Take(cycle);
        EXPECT_TRUE(changed);
        // The repeated cycle must replace its own earlier version and leave the other three alone,
        // whichever comes first.
        EXPECT_EQ(Numbers(sky), all) << cycle;
    }
}

// A talker or signal that the receiver no longer sends (BeiDou switched
// off) leaves the sky once another cycle has come three times without it.
TEST_F(GsvCycle, ACycleNoLongerSentLeavesTheSky)
{
    const std::string gps = "$GPGSV,1,1,01,05,40,083,46,1", beidou = "$GBGSV,1,1,01,13,40,083,46,1";
    // After the BeiDou cycle the GPS one has come twice, which is still too few to drop BeiDou;
    // the third, taken next, drops it.
    TakeAll({gps, beidou, gps, gps});
    EXPECT_EQ(Numbers(sky), (std::vector<int>{1005, 32013}));
    Take(gps);
    EXPECT_EQ(Numbers(sky), (std::vector<int>{1005}));
    // A cycle that comes back is shown at once, with no waiting time.
    Take(beidou);
    EXPECT_EQ(Numbers(sky), (std::vector<int>{1005, 32013}));
}

TEST_F(GsvCycle, MarksTheUsedSatellites)
{
    // A satellite counts as used only when system and number both match. GPS 3 is in the sky too,
    // but the used 3 is a GLONASS one.
    usedList = {{SystemGps, 5}, {SystemGlonass, 3}, {SystemBeidou, 13}};
    // Identifier 67 under the GPS talker, with no GLGSV seen, is GLONASS 3, so it matches the
    // second used entry.
    TakeAll({"$GPGSV,1,1,03,05,40,083,46,03,17,308,41,67,10,100,20", "$GBGSV,1,1,02,13,40,083,46,14,40,083,46"});
    ASSERT_EQ(sky.count, 5);
    std::vector<int> used;
    for (int i = 0; i < sky.count; ++i)
        if (sky.entries[i].used)
            used.push_back(sky.entries[i].system * 1000 + sky.entries[i].number);
    EXPECT_EQ(used, (std::vector<int>{1005, 2003, 32013}));
}

TEST_F(GsvCycle, KeepsSixtyFourSatellites)
{
    // Seventeen sentences of four give identifiers 1 to 68, each a different satellite, so four
    // more than the table can hold. The cycle must still complete, and the surplus must be dropped
    // without writing past the entries.
    for (int s = 0; s < 17; ++s) {
        std::string sentence = "$GPGSV,17," + std::to_string(s + 1) + ",68";
        for (int k = 1; k <= 4; ++k)
            sentence += "," + std::to_string(4 * s + k) + ",10,010,30";
        Take(sentence);
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(sky.count, 64);
}

// A sentence whose last satellite lacks its ratio field: the ratio is 0,
// not the field that an earlier, longer sentence left in that slot.
TEST_F(GsvCycle, MissingLastFieldReadsZero)
{
    Take("$GPGSV,2,1,08,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45");
    Take("$GPGSV,2,2,08,05,40,083,46,06,17,308,41,07,07,344,39,08,22,228");
    ASSERT_EQ(sky.count, 8);
    EXPECT_EQ(sky.entries[7].number, 8);
    // The azimuth is now the last field and carries the line end, which must not spoil the number.
    EXPECT_EQ(sky.entries[7].azimuth, 228);
    // The first sentence had 45 in this place, so a stale field would show up as 45.
    EXPECT_EQ(sky.entries[7].snr, 0);
}

TEST_F(GsvCycle, UnassignedIdentifiersAreLeftOut)
{
    // The sentence announces two satellites, but 95 belongs to no system, so the sky holds one and
    // not an empty entry beside it.
    Take("$GPGSV,1,1,02,07,40,083,46,95,40,083,46");
    EXPECT_EQ(Numbers(sky), (std::vector<int>{1007}));
}

TEST(GnssSignals, IdentifiersNamesAndOrder)
{
    // The field is one hexadecimal digit, so "B" is 11. A line end after it is ignored, while an
    // empty field, two digits or a letter past F give UnnamedSignal.
    EXPECT_EQ(SignalOfField("1"), 1);
    EXPECT_EQ(SignalOfField("B"), 11);
    EXPECT_EQ(SignalOfField("7\r\n"), 7);
    EXPECT_EQ(SignalOfField(""), UnnamedSignal);
    EXPECT_EQ(SignalOfField("12"), UnnamedSignal);
    EXPECT_EQ(SignalOfField("G"), UnnamedSignal);
    // The same number names different signals in different systems: 1 is L1 for GPS but E5a for
    // Galileo and L5 for NavIC. An unknown number gives an empty string, not a null pointer, and
    // EXPECT_STREQ tells the two apart.
    const struct {
        uint8_t system, signal;
        const char *name;
    } names[] = {{SystemGps, 1, "L1"},     {SystemGps, 6, "L2C"},     {SystemGps, 8, "L5"},
                 {SystemSbas, 1, "L1"},    {SystemGlonass, 3, "G2"},  {SystemGll, 7, "E1"},
                 {SystemGll, 1, "E5a"},    {SystemGll, 2, "E5b"},     {SystemBeidou, 1, "B1I"},
                 {SystemBeidou, 5, "B2a"}, {SystemBeidou, 11, "B2I"}, {SystemQzss, 10, "L6E"},
                 {SystemNavic, 1, "L5"},   {SystemGps, 0, ""},        {SystemGps, 9, ""},
                 {SystemGll, UnnamedSignal, ""}};
    for (const auto &n : names)
        EXPECT_STREQ(SignalName(n.system, n.signal), n.name) << int(n.system) << " " << int(n.signal);
    // The L1 band first, then by falling frequency; unnamed signals last.
    EXPECT_LT(SignalOrder(SystemGll, 7), SignalOrder(SystemGll, 2));
    EXPECT_LT(SignalOrder(SystemGll, 2), SignalOrder(SystemGll, 1));
    // This and the next three checks form a chain, so together they fix the whole order B1I, B2I,
    // B2a, signal 0, UnnamedSignal. Signal 0 has no name either, but still sorts before
    // UnnamedSignal.
    EXPECT_LT(SignalOrder(SystemBeidou, 1), SignalOrder(SystemBeidou, 11));
    EXPECT_LT(SignalOrder(SystemBeidou, 11), SignalOrder(SystemBeidou, 5));
    EXPECT_LT(SignalOrder(SystemBeidou, 5), SignalOrder(SystemBeidou, 0));
    EXPECT_LT(SignalOrder(SystemBeidou, 0), SignalOrder(SystemBeidou, UnnamedSignal));
}

// ---- Binary lists ----

TEST(SatelliteTableBinr, TakesTheListWithQNumbersAndSignedElevation)
{
    // In this format GPS numbers above the GPS range stand for Q: 40 becomes Q 8, 40 - 32. The
    // rule depends on the system, so GLONASS 40 keeps its number.
    BinrSatelliteList list;
    list.count = 4;
    list.entries[0] = {SystemGps, 7, 0, -3, 271, 44};
    list.entries[1] = {SystemGps, 40, 0, 60, 10, 35};
    list.entries[2] = {SystemGlonass, 40, 0, 5, 359, 1};
    list.entries[3] = {SystemGll, 51, 0, 90, 0, 50};
    // Both used entries have the number 40, so a match by number alone would mark the wrong
    // satellite as well.
    const UsedSatellite used[] = {{SystemGlonass, 40}, {SystemGps, 40}};
    SatelliteTable table;
    FillFromBinr(table, list, {used, 2});
    ASSERT_EQ(table.count, 4);
    EXPECT_EQ(table.entries[0].system, SystemGps);
    // Below the horizon; read as unsigned, this would be a large positive angle.
    EXPECT_EQ(table.entries[0].elevation, -3);
    EXPECT_EQ(table.entries[0].azimuth, 271);
    EXPECT_EQ(table.entries[0].snr, 44);
    EXPECT_EQ(table.entries[1].system, SystemQ);
    EXPECT_EQ(table.entries[1].number, 8);
    EXPECT_EQ(table.entries[1].used, 0); // used as GPS 40, but it is Q 8
    EXPECT_EQ(table.entries[2].system, SystemGlonass);
    EXPECT_EQ(table.entries[2].number, 40);
    EXPECT_EQ(table.entries[2].used, 1);
    EXPECT_EQ(table.entries[3].system, SystemGll);
}

// A raw system value from a list entry and the system it must give.
struct Binr2SystemCase {
    const char *name;
    uint8_t value;
    uint8_t system;
};

void PrintTo(const Binr2SystemCase &c, std::ostream *os) { *os << c.name; }

class Binr2System : public testing::TestWithParam<Binr2SystemCase> {};

// A slot that held GPS before: an unknown value must not keep it.
TEST_P(Binr2System, GivesTheSystemCode)
{
    SatelliteTable table;
    // Put there so that a fill which skips unknown values would leave GPS behind and fail the
    // cases that expect SystemNone.
    table.entries[0].system = SystemGps;
    Binr2SatelliteList list;
    list.count = 1;
    // Number 40 would be Q 8 under the rule of the other binary format, so this value also shows
    // that the rule is not applied here.
    list.entries[0] = {GetParam().value, 40, 0, 455, 3599, 425};
    FillFromBinr2(table, list, {});
    EXPECT_EQ(int(table.entries[0].system), int(GetParam().system));
    EXPECT_EQ(table.entries[0].number, 40); // no "Q" rule
}

// Each known system is a single bit: 1, 2, 4 or 8. A value with two bits set, such as 3 or 0x0A (2
// and 8), names no single system and gives none, and neither does the unassigned bit 16.
INSTANTIATE_TEST_SUITE_P(Table, Binr2System,
                         testing::Values(Binr2SystemCase{"OneIsGlonass", 1, SystemGlonass},
                                         Binr2SystemCase{"TwoIsGps", 2, SystemGps},
                                         Binr2SystemCase{"FourIsSbas", 4, SystemSbas},
                                         Binr2SystemCase{"EightIsGll", 8, SystemGll},
                                         Binr2SystemCase{"ZeroIsNone", 0, SystemNone},
                                         Binr2SystemCase{"ThreeIsNone", 3, SystemNone},
                                         Binr2SystemCase{"TwoSystemsAreNone", 0x0A, SystemNone},
                                         Binr2SystemCase{"SixteenIsNone", 16, SystemNone}),
                         [](const testing::TestParamInfo<Binr2SystemCase> &info) { return info.param.name; });

// The sky view and the side file read the simulated receiver's satellites
// alike: each GPGSV identifier written for a list entry is, read back, the
// system and number the table gives that entry.
TEST(SatelliteTableBinr2, AgreesWithTheSideFileOnTheSimulatedRecording)
{
    // Opened as binary, because a translation of line ends would alter the records.
    std::ifstream in(TALVENOR_TEST_SOURCE_DIR "/golden/binr2/binr2_sim.b2", std::ios::binary);
    ASSERT_TRUE(in.is_open());
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Binr2Decoder decoder;
    // Collects the systems met on the way, so that the end of the test can show that the recording
    // really covered them.
    std::set<int> systems;
    int lists = 0;
    for (const char c : bytes) {
        // The record's identifier is in the low byte of what PushByte returns; the bits above it
        // are masked off before comparing. Bytes inside a record and records of other kinds are
        // skipped.
        if ((decoder.PushByte(uint8_t(c)) & 0xFF) != Binr2SatelliteList::Id)
            continue;
        ++lists;
        SatelliteTable table;
        FillFromBinr2(table, decoder.SatelliteList(), {});
        NmeaText text;
        FormatBinr2Gsv(text, decoder.SatelliteList());
        // A new reader for each list, so no sentence of an earlier list can play a part.
        NmeaReader reader;
        // Runs on from sentence to sentence, because one list is spread over several of them with
        // up to four satellites in each.
        int k = 0;
        for (const char t : text.view())
            if (reader.PushByte(uint8_t(t)) == NmeaGpgsv) {
                const NmeaSentenceTable &gsv = reader.GpgsvTable();
                // Satellites start at field 4 and take four fields each. The bound asks for a
                // whole group: with 20 fields the groups start at 4, 8, 12 and 16, and a lone
                // field left over is not read as a satellite.
                for (int f = 4; f + 3 < gsv.count; f += 4, ++k) {
                    // The text uses the GPS talker for GLONASS satellites too, so false is passed
                    // here to have 65 and up read as GLONASS and not as Q.
                    const SatelliteEntry written = GsvSatellite(std::atoi(gsv.Field(f)), GsvTalker::Gps, false);
                    // Stops before an entry beyond the count is compared.
                    ASSERT_LT(k, table.count);
                    EXPECT_EQ(int(written.system), int(table.entries[k].system)) << k;
                    EXPECT_EQ(int(written.number), int(table.entries[k].number)) << k;
                    systems.insert(table.entries[k].system);
                }
            }
        // The loop checks what was written; this catches entries that the table has but the text
        // left out.
        EXPECT_EQ(k, table.count);
    }
    // Without this, a recording in which no list was decoded would pass with nothing compared.
    EXPECT_GT(lists, 0);
    EXPECT_EQ(systems, (std::set<int>{SystemGps, SystemGlonass, SystemSbas, SystemGll}));
}

TEST(SatelliteTableBinr2, TakesTenths)
{
    Binr2SatelliteList list;
    list.count = 2;
    // The angles and the ratio are in tenths and are cut, not rounded: 455 gives 45 and 425 gives
    // 42. Rounding 3599 would give an azimuth of 360.
    list.entries[0] = {2, 12, 0, 455, 3599, 425};
    list.entries[1] = {1, 3, 0, 9, 5, 19};
    const UsedSatellite used[] = {{SystemGps, 12}};
    SatelliteTable table;
    // A count left from earlier use; the fill must set it to the length of the list, not add to
    // it.
    table.count = 9;
    FillFromBinr2(table, list, {used, 1});
    ASSERT_EQ(table.count, 2);
    EXPECT_EQ(table.entries[0].elevation, 45);
    EXPECT_EQ(table.entries[0].azimuth, 359);
    EXPECT_EQ(table.entries[0].snr, 42);
    EXPECT_EQ(table.entries[0].used, 1);
    // Nine tenths of a degree are still 0, and a ratio of 19 tenths is 1.
    EXPECT_EQ(table.entries[1].elevation, 0);
    EXPECT_EQ(table.entries[1].snr, 1);
    EXPECT_EQ(table.entries[1].used, 0);
}

TEST(SatelliteTableSort, AscendsBySystemThenNumber)
{
    SatelliteTable table;
    const uint8_t pairs[][2] = {{SystemQ, 1}, {SystemGps, 9}, {SystemNone, 0}, {SystemGlonass, 2}, {SystemGps, 3}};
    table.count = 5;
    for (int i = 0; i < 5; ++i) {
        table.entries[i].system = pairs[i][0];
        table.entries[i].number = pairs[i][1];
        // The ratio serves as a tag with the entry's first position, so the order after sorting
        // also shows that an entry moves as a whole.
        table.entries[i].snr = uint8_t(i);
    }
    table.entries[5] = SatelliteEntry{}; // beyond the count: untouched
    SortSatellites(table);
    std::vector<int> order;
    for (int i = 0; i < 5; ++i)
        order.push_back(table.entries[i].snr);
    // SystemNone sorts first, then GPS 3 before GPS 9, GLONASS 2, and Q 1 last.
    EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3, 0}));
}

} // namespace
