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
    bool glonassSeen;
    uint8_t system;
    uint8_t number;
};

void PrintTo(const IdentifierCase &c, std::ostream *os) { *os << c.name; }

class GsvIdentifier : public testing::TestWithParam<IdentifierCase> {};

TEST_P(GsvIdentifier, GivesSystemAndNumber)
{
    const IdentifierCase &c = GetParam();
    const SatelliteEntry e = GsvSatellite(c.identifier, c.talker, c.glonassSeen);
    EXPECT_EQ(int(e.system), int(c.system));
    if (c.system != SystemNone) {
        EXPECT_EQ(int(e.number), int(c.number));
    }
}

constexpr GsvTalker GP = GsvTalker::Gps, GL = GsvTalker::Glonass, GA = GsvTalker::Galileo;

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
                    IdentifierCase{"Multiple256", 512, GP, false, SystemNone, 0}),
    [](const testing::TestParamInfo<IdentifierCase> &info) { return info.param.name; });

// ---- GSV cycles ----

// Sentences go through the real reader, so the fields are what the program
// hands over: no checksum here, so the last field keeps its line end.
class GsvCycle : public testing::Test {
protected:
    NmeaReader reader;
    GsvGathering gsv;
    SatelliteTable table;
    SkySnapshot sky;
    std::vector<UsedSatellite> usedList;
    bool sort = false;

    // The gathered table's entries would be read by the bars here.
    bool finished = false;

    void Take(const std::string &text)
    {
        int kind = 0;
        for (unsigned char c : text + "\r\n")
            if (int r = reader.PushByte(c); r != 0)
                kind = r;
        const NmeaSentenceTable &sentence = kind == NmeaGpgsv   ? reader.GpgsvTable()
                                            : kind == NmeaGlgsv ? reader.GlgsvTable()
                                                                : reader.GagsvTable();
        ASSERT_TRUE(kind == NmeaGpgsv || kind == NmeaGlgsv || kind == NmeaGagsv) << text;
        const GsvTalker talker = GsvTalkerOf(sentence);
        finished = gsv.FinishCycle(talker, table, sky, sort);
        gsv.Take(sentence, talker, reader.GlgsvCount() != 0, table,
                 {usedList.data(), int(usedList.size())});
    }

    static std::vector<int> Numbers(const SatelliteTable &t)
    {
        std::vector<int> out;
        for (int i = 0; i < t.count; ++i)
            out.push_back(t.entries[i].system * 1000 + t.entries[i].number);
        return out;
    }
};

TEST_F(GsvCycle, BecomesVisibleOnlyWhenTheNextCycleStarts)
{
    Take("$GPGSV,3,1,11,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45");
    Take("$GPGSV,3,2,11,05,10,010,30,06,20,020,31,07,30,030,32,08,40,040,33");
    EXPECT_FALSE(finished);
    EXPECT_EQ(table.count, 0);
    Take("$GPGSV,3,3,11,09,50,050,34,10,60,060,35,11,70,070,36");
    EXPECT_FALSE(finished);
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(sky.count, 0);
    EXPECT_EQ(gsv.Count(), 11);
    EXPECT_TRUE(gsv.GpgsvComplete());

    Take("$GPGSV,3,1,11,12,40,083,46,13,17,308,41,14,07,344,39,15,22,228,45");
    EXPECT_TRUE(finished);
    EXPECT_EQ(table.count, 11);
    ASSERT_EQ(sky.count, 11);
    EXPECT_EQ(Numbers(sky), (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011}));
    EXPECT_EQ(sky.entries[0].elevation, 40);
    EXPECT_EQ(sky.entries[0].azimuth, 83);
    EXPECT_EQ(sky.entries[0].snr, 46);
    EXPECT_EQ(sky.entries[10].snr, 36); // "36\r\n": the line end ends the number
    // The new cycle fills the table from its start; the snapshot keeps the old one.
    EXPECT_EQ(table.entries[0].number, 12);
    EXPECT_EQ(sky.entries[0].number, 1);
    EXPECT_EQ(gsv.Count(), 4);
    EXPECT_FALSE(gsv.GpgsvComplete());
}

TEST_F(GsvCycle, GpsAndGlonassCyclesMakeOneTable)
{
    Take("$GPGSV,1,1,02,05,40,083,46,12,17,308,41");
    Take("$GLGSV,1,1,02,65,40,083,46,70,17,308,41");
    EXPECT_FALSE(finished); // a complete GPS cycle is finished only by a GPGSV
    Take("$GAGSV,1,1,01,201,40,083,46");
    EXPECT_FALSE(finished);
    Take("$GPGSV,1,1,01,07,40,083,46");
    EXPECT_TRUE(finished);
    // Once GLGSV has been seen, GPGSV numbers above 64 are "Q" satellites.
    EXPECT_EQ(Numbers(sky), (std::vector<int>{1005, 1012, 2001, 2006, 8051}));
    EXPECT_FALSE(gsv.GlgsvComplete()); // both flags start over
    Take("$GPGSV,1,1,01,70,40,083,46");
    EXPECT_EQ(table.entries[0].system, SystemQ);
    EXPECT_EQ(table.entries[0].number, 6);
}

TEST_F(GsvCycle, SortsOnlyWhenAsked)
{
    const char *cycle[] = {"$GLGSV,1,1,02,70,40,083,46,65,17,308,41", "$GPGSV,1,1,02,09,40,083,46,03,17,308,41"};
    for (const char *s : cycle)
        Take(s);
    Take(cycle[0]);
    EXPECT_EQ(Numbers(sky), (std::vector<int>{2006, 2001, 1009, 1003}));
    sort = true;
    Take(cycle[1]);
    Take(cycle[0]);
    EXPECT_EQ(Numbers(sky), (std::vector<int>{1003, 1009, 2001, 2006}));
    EXPECT_EQ(Numbers(table).size(), 4u);
}

TEST_F(GsvCycle, MarksTheUsedSatellites)
{
    usedList = {{SystemGps, 5}, {SystemGlonass, 3}};
    Take("$GPGSV,1,1,03,05,40,083,46,03,17,308,41,67,10,100,20");
    EXPECT_EQ(table.entries[0].used, 1);
    EXPECT_EQ(table.entries[1].used, 0);
    EXPECT_EQ(table.entries[2].used, 1);
}

TEST_F(GsvCycle, DropsSatellitesBeyondSixtyFour)
{
    for (int s = 0; s < 17; ++s)
        Take("$GPGSV,17," + std::to_string(s + 1) + ",68,01,10,010,30,02,10,010,30,03,10,010,30,04,10,010,30");
    EXPECT_EQ(gsv.Count(), 64);
    Take("$GPGSV,1,1,01,09,40,083,46");
    EXPECT_EQ(table.count, 64);
    EXPECT_EQ(sky.count, 64);
}

// A sentence whose last satellite lacks its ratio field: the ratio is 0,
// not the field that an earlier, longer sentence left in that slot.
TEST_F(GsvCycle, MissingLastFieldReadsZero)
{
    Take("$GPGSV,2,1,08,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45");
    Take("$GPGSV,2,2,08,05,40,083,46,06,17,308,41,07,07,344,39,08,22,228");
    EXPECT_EQ(table.entries[7].number, 8);
    EXPECT_EQ(table.entries[7].azimuth, 228);
    EXPECT_EQ(table.entries[7].snr, 0);
}

TEST_F(GsvCycle, UnassignedIdentifiersLeaveNoStaleSystem)
{
    Take("$GPGSV,1,1,01,07,40,083,46");
    Take("$GPGSV,1,1,01,95,40,083,46");
    EXPECT_EQ(table.entries[0].system, SystemNone);
}

// ---- Binary lists ----

TEST(SatelliteTableBinr, TakesTheListWithQNumbersAndSignedElevation)
{
    BinrSatelliteList list;
    list.count = 4;
    list.entries[0] = {SystemGps, 7, 0, -3, 271, 44};
    list.entries[1] = {SystemGps, 40, 0, 60, 10, 35};
    list.entries[2] = {SystemGlonass, 40, 0, 5, 359, 1};
    list.entries[3] = {SystemGll, 51, 0, 90, 0, 50};
    const UsedSatellite used[] = {{SystemGlonass, 40}, {SystemGps, 40}};
    SatelliteTable table;
    FillFromBinr(table, list, {used, 2});
    ASSERT_EQ(table.count, 4);
    EXPECT_EQ(table.entries[0].system, SystemGps);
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
    table.entries[0].system = SystemGps;
    Binr2SatelliteList list;
    list.count = 1;
    list.entries[0] = {GetParam().value, 40, 0, 455, 3599, 425};
    FillFromBinr2(table, list, {});
    EXPECT_EQ(int(table.entries[0].system), int(GetParam().system));
    EXPECT_EQ(table.entries[0].number, 40); // no "Q" rule
}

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
    std::ifstream in(TALVENOR_TEST_SOURCE_DIR "/golden/binr2/binr2_sim.b2", std::ios::binary);
    ASSERT_TRUE(in.is_open());
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Binr2Decoder decoder;
    std::set<int> systems;
    int lists = 0;
    for (const char c : bytes) {
        if ((decoder.PushByte(uint8_t(c)) & 0xFF) != Binr2SatelliteList::Id)
            continue;
        ++lists;
        SatelliteTable table;
        FillFromBinr2(table, decoder.SatelliteList(), {});
        NmeaText text;
        FormatBinr2Gsv(text, decoder.SatelliteList());
        NmeaReader reader;
        int k = 0;
        for (const char t : text.view())
            if (reader.PushByte(uint8_t(t)) == NmeaGpgsv) {
                const NmeaSentenceTable &gsv = reader.GpgsvTable();
                for (int f = 4; f + 3 < gsv.count; f += 4, ++k) {
                    const SatelliteEntry written = GsvSatellite(std::atoi(gsv.Field(f)), GsvTalker::Gps, false);
                    ASSERT_LT(k, table.count);
                    EXPECT_EQ(int(written.system), int(table.entries[k].system)) << k;
                    EXPECT_EQ(int(written.number), int(table.entries[k].number)) << k;
                    systems.insert(table.entries[k].system);
                }
            }
        EXPECT_EQ(k, table.count);
    }
    EXPECT_GT(lists, 0);
    EXPECT_EQ(systems, (std::set<int>{SystemGps, SystemGlonass, SystemSbas, SystemGll}));
}

TEST(SatelliteTableBinr2, TakesTenths)
{
    Binr2SatelliteList list;
    list.count = 2;
    list.entries[0] = {2, 12, 0, 455, 3599, 425};
    list.entries[1] = {1, 3, 0, 9, 5, 19};
    const UsedSatellite used[] = {{SystemGps, 12}};
    SatelliteTable table;
    table.count = 9;
    FillFromBinr2(table, list, {used, 1});
    ASSERT_EQ(table.count, 2);
    EXPECT_EQ(table.entries[0].elevation, 45);
    EXPECT_EQ(table.entries[0].azimuth, 359);
    EXPECT_EQ(table.entries[0].snr, 42);
    EXPECT_EQ(table.entries[0].used, 1);
    EXPECT_EQ(table.entries[1].elevation, 0);
    EXPECT_EQ(table.entries[1].snr, 1);
    EXPECT_EQ(table.entries[1].used, 0);
}

TEST(SatelliteTableSort, AscendsBySystemThenNumber)
{
    SatelliteTable table;
    const uint8_t pairs[][2] = {{SystemQ, 1}, {SystemGps, 9}, {SystemNone, 0}, {SystemGlonass, 2}, {SystemGps, 3}};
    table.count = 5;
    for (int i = 0; i < 5; ++i)
        table.entries[i] = {pairs[i][0], pairs[i][1], uint8_t(i), 0, 0, 0};
    table.entries[5] = {SystemNone, 0, 0, 0, 0, 0}; // beyond the count: untouched
    SortSatellites(table);
    std::vector<int> order;
    for (int i = 0; i < 5; ++i)
        order.push_back(table.entries[i].snr);
    EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3, 0}));
}

} // namespace
