// The list of used satellites that the satellites window builds.

#include "used_satellite_list.h"

#include "decoder_feed.h"
#include "nmea_fields.h"
#include "nmea_reader.h"
#include "used_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The GSA table of one sentence, through the NMEA reader.
NmeaSentenceTable Gsa(const std::string &sentence)
{
    // A fresh reader for each sentence keeps the table of an earlier one from showing through, and
    // the line end added here completes the sentence.
    NmeaReader reader;
    const std::string line = sentence + "\r\n";
    Feed(reader, Bytes(line.begin(), line.end()));
    return reader.GsaTable();
}

} // namespace

TEST(UsedSatelliteList, StartsEmpty)
{
    UsedSatelliteList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(list.View().count, 0);
}

// The list holds 64 entries, numbered 1 to 64 here, so index 63 has number 64. The refused entry
// is a pair found nowhere else in the list, which lets Contains prove that it left no trace.
TEST(UsedSatelliteList, AddKeepsOrderAndStopsAtCapacity)
{
    UsedSatelliteList list;
    for (int i = 0; i < UsedSatelliteList::Capacity; ++i)
        EXPECT_TRUE(list.Add(SystemGps, uint8_t(i + 1)));
    EXPECT_EQ(list.Count(), 64);
    EXPECT_FALSE(list.Add(SystemGll, 7));
    EXPECT_EQ(list.Count(), 64);
    EXPECT_EQ(list[63].number, 64);
    EXPECT_FALSE(list.Contains(SystemGll, 7));
}

// AddCollected stops one entry short of the 64 that Add accepts. The numbers run from 1 to 32 and
// start over, so index 62 holds 62 % 32 + 1 = 31, the same as 63 % 32.
TEST(UsedSatelliteList, CollectedCountStopsAt63)
{
    UsedSatelliteList list;
    for (int i = 0; i < 70; ++i)
        list.AddCollected(SystemGps, uint8_t(i % 32 + 1));
    EXPECT_EQ(list.Count(), 63);
    EXPECT_EQ(list[62].number, 63 % 32);
    // The first 63 are kept; later ones are not counted.
    EXPECT_EQ(list.CountOf(SystemGps), 63);
}

// The order follows the numeric values of the systems, GPS 1, GLONASS 2 and SystemGll 8, and the
// number decides only within one system.
TEST(UsedSatelliteList, SortsBySystemThenNumber)
{
    UsedSatelliteList list;
    list.Add(SystemGlonass, 6);
    list.Add(SystemGps, 12);
    list.Add(SystemGll, 1);
    list.Add(SystemGlonass, 1);
    list.Add(SystemGps, 5);
    list.Sort();
    EXPECT_EQ(Entries(list), (Pairs{{1, 5}, {1, 12}, {2, 1}, {2, 6}, {8, 1}}));
}

// Read as a signed byte, 200 would be -56 and come before 3, and system 200 before system 1. Both
// fields are tried, since each has its own comparison to get wrong.
TEST(UsedSatelliteList, SortComparesUnsigned)
{
    UsedSatelliteList list;
    list.Add(SystemGps, 200);
    list.Add(SystemGps, 3);
    list.Add(200, 1);
    list.Add(SystemGlonass, 9);
    list.Sort();
    EXPECT_EQ(Entries(list), (Pairs{{1, 3}, {1, 200}, {2, 9}, {200, 1}}));
}

// With no entry or one there is nothing to compare, and sorting must leave the list as it is.
TEST(UsedSatelliteList, SortOfFewEntries)
{
    UsedSatelliteList list;
    list.Sort();
    EXPECT_EQ(list.Count(), 0);
    list.Add(SystemGlonass, 4);
    list.Sort();
    EXPECT_EQ(Entries(list), (Pairs{{2, 4}}));
}

// Number 3 is present for GPS and SystemGll but not for GLONASS, so Contains has to match the
// whole pair and not the number alone.
TEST(UsedSatelliteList, CountsAndContains)
{
    UsedSatelliteList list;
    list.Add(SystemGps, 1);
    list.Add(SystemGlonass, 2);
    list.Add(SystemGps, 3);
    list.Add(SystemGll, 3);
    EXPECT_EQ(list.CountOf(SystemGps), 2);
    EXPECT_EQ(list.CountOf(SystemGlonass), 1);
    EXPECT_EQ(list.CountOf(SystemGll), 1);
    EXPECT_EQ(list.CountOf(SystemSbas), 0);
    EXPECT_TRUE(list.Contains(SystemGll, 3));
    EXPECT_FALSE(list.Contains(SystemGlonass, 3));
    const UsedSatellitesView view = list.View();
    ASSERT_EQ(view.count, 4);
    EXPECT_EQ(view.entries[1].system, SystemGlonass);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Contains(SystemGps, 1));
}

// GLONASS satellites stand in GSA as 65 to 88 and are stored as 1 to 24, so 70 becomes 6. The
// second call adds to what the first collected, and the order of the fields is kept: 6 stays
// before 1 until Sort is called.
TEST(UsedSatelliteList, CollectsGpsAndGlonassFromGsa)
{
    UsedSatelliteList list;
    list.CollectGsa(Gsa("$GPGSA,A,3,05,12,,,,,,,,,,,1.8,1.0,1.5"));
    list.CollectGsa(Gsa("$GLGSA,A,3,70,65,88,,,,,,,,,,1.8,1.0,1.5"));
    EXPECT_EQ(Entries(list), (Pairs{{1, 5}, {1, 12}, {2, 6}, {2, 1}, {2, 24}}));
}

// The first sentence tries values just outside the ranges 1 to 32 and 65 to 88, such as 33, 64 and
// 89, and some far from them. The second takes the ends of both ranges, which must be accepted.
TEST(UsedSatelliteList, GsaIgnoresNumbersOfNoListedSystem)
{
    UsedSatelliteList list;
    list.CollectGsa(Gsa("$GPGSA,A,3,0,33,64,89,120,150,96,-5,,,,,1.8,1.0,1.5"));
    EXPECT_EQ(list.Count(), 0);
    list.CollectGsa(Gsa("$GPGSA,A,3,1,32,65,88,,,,,,,,,1.8,1.0,1.5"));
    EXPECT_EQ(Entries(list), (Pairs{{1, 1}, {1, 32}, {2, 1}, {2, 24}}));
}

// Reading stops at the first character that cannot continue an integer: "07x" gives 7 and "12.5"
// gives 12, while a leading plus sign is accepted.
TEST(UsedSatelliteList, GsaFieldsReadAsLeadingIntegers)
{
    UsedSatelliteList list;
    list.CollectGsa(Gsa("$GPGSA,A,3,07x,+9,12.5,,,,,,,,,,1.8,1.0,1.5"));
    EXPECT_EQ(Entries(list), (Pairs{{1, 7}, {1, 9}, {1, 12}}));
}

// The expected values are field indexes, counted from 0 at the sentence's name, so the first
// satellite is at 3. A system of 0 means that there is no identifier field. A lastSatellite of 2
// lies before the first satellite and so gives an empty range.
struct LayoutCase {
    const char *name;
    const char *sentence;
    int lastSatellite, pdop, hdop, vdop, system;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the bytes of the struct.
void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.name; }

class GsaLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(GsaLayoutTest, PlacesSatellitesDilutionsAndSystem)
{
    const LayoutCase &c = GetParam();
    const GsaLayout layout = GsaLayoutOf(Gsa(c.sentence));
    EXPECT_EQ(layout.lastSatellite, c.lastSatellite);
    EXPECT_EQ(layout.pdop, c.pdop);
    EXPECT_EQ(layout.hdop, c.hdop);
    EXPECT_EQ(layout.vdop, c.vdop);
    EXPECT_EQ(layout.system, c.system);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GsaLayoutTest,
    testing::Values(LayoutCase{"TwelveSatellites", "$GPGSA,A,3,01,,,,,,,,,,,,1.8,1.0,1.5", 14, 15, 16, 17, 0},
                    LayoutCase{"SystemIdentifierAfterTheDilutions", "$GNGSA,A,3,01,,,,,,,,,,,,1.8,1.0,1.5,3", 14,
                               15, 16, 17, 18},
                    LayoutCase{"TwentyFourSatellites", "$GPGSA,A,3,23,13,07,25,,,,,,,,,,,,,,,,,,,,,09.2,07.2,05.7", 26,
                               27, 28, 29, 0},
                    LayoutCase{"NoSatelliteField", "$GPGSA,A,3,1.8,1.0,1.5", 2, 3, 4, 5, 0},
                    LayoutCase{"TooShortForDilutions", "$GPGSA,A,3,05", 0, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<LayoutCase> &info) { return info.param.name; });

TEST(UsedSatelliteList, GsaSatelliteFieldsEndBeforeTheDilutions)
{
    // Field 15 (PDOP) holding 5 is no satellite, nor in the newer layout.
    UsedSatelliteList list;
    // The twelve satellites fill fields 3 to 14. Were the dilutions 5, 1 and 2 read too, the count
    // would exceed 12.
    list.CollectGsa(Gsa("$GPGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,5,1,2"));
    EXPECT_EQ(list.Count(), 12);
    list.Clear();
    list.CollectGsa(Gsa("$GNGSA,A,3,01,,,,,,,,,,,,2,1,2,1"));
    EXPECT_EQ(Entries(list), (Pairs{{1, 1}}));
    // 24 satellite fields: the last ones count too.
    list.Clear();
    // The 65 is in field 26, the last of the 24, and becomes GLONASS 1.
    list.CollectGsa(Gsa("$GPGSA,A,3,01,,,,,,,,,,,,,,,,,,,,,,,65,1.8,1.0,1.5"));
    EXPECT_EQ(Entries(list), (Pairs{{1, 1}, {2, 1}}));
    // Short sentences hold no satellite fields.
    list.Clear();
    list.CollectGsa(Gsa("$GPGSA,A,3,05"));
    list.CollectGsa(NmeaSentenceTable{});
    EXPECT_EQ(list.Count(), 0);
}

TEST(UsedSatelliteList, GsaSystemIdentifierNamesTheNumbersSystem)
{
    struct Case {
        const char *sentence;
        Pairs expected;
    };
    // With an identifier, numbers outside that system's range are dropped: 70 under identifier 1,
    // 37 under 3, 15 under 6. Offsets are removed before storing, so 208 becomes BeiDou 8, 193
    // QZSS 1 and 186 Galileo 36, while 150 and 187 fall just outside Galileo's 151 to 186. The
    // QZSS case expects {64, 1} twice, because collecting does not remove duplicates.
    const Case cases[] = {
        {"$GNGSA,A,3,05,70,,,,,,,,,,,1.8,1.0,1.5,1", {{1, 5}}},
        {"$GNGSA,A,3,05,70,,,,,,,,,,,1.8,1.0,1.5,2", {{2, 6}}},
        {"$GNGSA,A,3,01,12,36,37,70,160,,,,,,,1.8,1.0,1.5,3", {{8, 1}, {8, 12}, {8, 36}}}, // Galileo's own numbers
        {"$GNGSA,A,3,05,12,64,,,,,,,,,,1.8,1.0,1.5,4", {{32, 5}, {32, 12}}},               // BeiDou's
        {"$GNGSA,A,3,208,211,264,,,,,,,,,,1.6,1.3,0.9,4", {{32, 8}, {32, 11}}},            // BeiDou's older numbers
        {"$GNGSA,A,3,01,10,11,193,,,,,,,,,1.8,1.0,1.5,5", {{64, 1}, {64, 10}, {64, 1}}},    // QZSS, also by PRN
        {"$GNGSA,A,3,01,14,15,,,,,,,,,,1.8,1.0,1.5,6", {{128, 1}, {128, 14}}},             // NavIC
        {"$GNGSA,A,3,05,70,,,,,,,,,,,1.8,1.0,1.5,", {{1, 5}, {2, 6}}},
        // Without an identifier Galileo has the numbers of its GSV identifiers.
        {"$GAGSA,A,3,150,151,186,187,201,,,,,,,,1.8,1.0,1.5", {{8, 1}, {8, 36}}},
        // A talker with numbers of its own names the system, with the
        // identifier's field empty too; GP and GN go by the ranges.
        {"$BDGSA,A,3,05,12,,,,,,,,,,,1.8,1.0,1.5", {{32, 5}, {32, 12}}},
        {"$GBGSA,A,3,05,,,,,,,,,,,,1.8,1.0,1.5,", {{32, 5}}},
        {"$GAGSA,A,3,05,,,,,,,,,,,,1.8,1.0,1.5", {{8, 5}}},
        {"$GNGSA,A,3,05,,,,,,,,,,,,1.8,1.0,1.5,", {{1, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sentence);
        UsedSatelliteList list;
        list.CollectGsa(Gsa(c.sentence));
        EXPECT_EQ(Entries(list), c.expected);
    }
}

// Six sentences offer 72 satellites. Five fill 60 places, so the 63rd is the third of the sixth
// sentence, and the rest of that sentence is dropped.
TEST(UsedSatelliteList, GsaCollectionOfAFullListDropsLaterSatellites)
{
    UsedSatelliteList list;
    for (int i = 0; i < 6; ++i)
        list.CollectGsa(Gsa("$GPGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.8,1.0,1.5"));
    EXPECT_EQ(list.Count(), 63);
    EXPECT_EQ(list[62].number, 3); // the 63rd satellite collected
}
