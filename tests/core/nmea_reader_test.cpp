/*
 * Feeds NMEA text to an NmeaReader and checks what each byte gives: nothing until a sentence ends,
 * then its kind, or NmeaDropped when the checksum is wrong or the sentence too long. Made-up
 * sentences cover kinds, field tables, counters, resets and length limits. Recorded logs are
 * judged against a checksum worked out in the test itself, and those logs followed by random bytes
 * are read by byte and by chunk to compare the results. WellFormed speaks of the sentence just
 * accepted, so the tests ask for it straight after a result.
 */
#include "nmea_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Gives one result for each byte, at the byte's own index. Reading the text as unsigned char keeps
// bytes from 0x80 up from turning negative.
std::vector<int> Push(NmeaReader &reader, const std::string &text)
{
    std::vector<int> results;
    for (unsigned char c : text)
        results.push_back(reader.PushByte(c));
    return results;
}

// The result of the last byte; every earlier byte must give 0.
int PushSentence(NmeaReader &reader, const std::string &text)
{
    const std::vector<int> results = Push(reader, text);
    for (size_t i = 0; i + 1 < results.size(); ++i)
        EXPECT_EQ(results[i], 0) << "byte " << i << " of " << text;
    // The text must hold at least one byte, or there is no last result to return.
    return results.back();
}

const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

struct SentenceCase {
    const char *name;
    std::string text;
    int result;
};

void PrintTo(const SentenceCase &c, std::ostream *os) { *os << c.name; }

class NmeaSentence : public testing::TestWithParam<SentenceCase> {};

TEST_P(NmeaSentence, GivesItsKind)
{
    NmeaReader reader;
    EXPECT_EQ(PushSentence(reader, GetParam().text), GetParam().result);
}

// The checksum is compared when '*' stands fifth from the end, as in "*hh\r\n". With one digit or
// a bare line feed it stands fourth, and the sentence is taken unchecked. The sum is the XOR of
// the characters between '$' and '*': in "GPGGA,1,9" the letters give 0x56, the two commas cancel
// and '1' ^ '9' is 0x08, which makes 5e. Longest has 7 + 120 + 2 = 129 bytes, one below the length
// at which a sentence is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, NmeaSentence,
    testing::Values(SentenceCase{"GgaUpperCaseChecksum", gga, NmeaGga},
                    SentenceCase{"GgaLowerCaseChecksum", "$GPGGA,1,9*5e\r\n", NmeaGga},
                    SentenceCase{"GgaWrongChecksum", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*48\r\n", NmeaDropped},
                    SentenceCase{"NonHexChecksum", "$GPGGA,1,2*3)\r\n", NmeaDropped},
                    SentenceCase{"NoChecksum", "$GPGGA,123519,4807.038\r\n", NmeaGga},
                    SentenceCase{"OneDigitChecksumIsNotChecked", "$GPGSV,1,1*7\r\n", NmeaGpgsv},
                    SentenceCase{"BareLineFeedIsNotChecked", "$GPRMC,1*00\n", NmeaRmc},
                    SentenceCase{"ShortSentence", "$\r\n", NmeaOther},
                    SentenceCase{"AnyTalkerGga", "$GNGGA,1\r\n", NmeaGga},
                    SentenceCase{"GlonassRmc", "$GLRMC,1\r\n", NmeaRmc},
                    SentenceCase{"GnGsa", "$GNGSA,A,3\r\n", NmeaGsa},
                    SentenceCase{"Gns", "$GNGNS,1\r\n", NmeaGns},
                    SentenceCase{"Gbs", "$GPGBS,1\r\n", NmeaGbs},
                    SentenceCase{"Porzd", "$PORZD,A,024.2*38\r\n", NmeaPorzd},
                    SentenceCase{"Porza", "$PORZA,0,0,3*49\r\n", NmeaPorza},
                    SentenceCase{"GpGsv", "$GPGSV,3,1,09\r\n", NmeaGpgsv},
                    SentenceCase{"GlGsv", "$GLGSV,3,1,09\r\n", NmeaGlgsv},
                    SentenceCase{"GaGsv", "$GAGSV,3,1,09\r\n", NmeaGagsv},
                    SentenceCase{"GnGsvIsOther", "$GNGSV,3,1,09\r\n", NmeaOther},
                    SentenceCase{"BdGsv", "$BDGSV,3,1,09\r\n", NmeaBeidouGsv},
                    SentenceCase{"GbGsv", "$GBGSV,3,1,09\r\n", NmeaBeidouGsv},
                    SentenceCase{"GqGsv", "$GQGSV,3,1,09\r\n", NmeaQzssGsv},
                    SentenceCase{"GiGsv", "$GIGSV,3,1,09\r\n", NmeaNavicGsv},
                    SentenceCase{"LowerCaseTypeIsOther", "$GPgga,1\r\n", NmeaOther},
                    // The standard types belong to a two-letter talker and a
                    // three-letter type; "P" begins a maker's own sentence.
                    SentenceCase{"ProprietaryWithGnsInside", "$PMGNST,02.12,3,T,534,05.0,+03327,00*40\r\n", NmeaOther},
                    SentenceCase{"ProprietaryOfFiveLetters", "$PXGGA,1\r\n", NmeaOther},
                    SentenceCase{"LongerAddressIsOther", "$GPGGAX,1\r\n", NmeaOther},
                    SentenceCase{"TalkerOfDigitsIsOther", "$12GGA,1\r\n", NmeaOther},
                    SentenceCase{"LongerPorzdIsOther", "$PORZDX,1\r\n", NmeaOther},
                    SentenceCase{"AddressAloneWithChecksum", "$GPGGA*56\r\n", NmeaGga},
                    SentenceCase{"Longest", "$GPZDA," + std::string(120, 'x') + "\r\n", NmeaOther}),
    [](const testing::TestParamInfo<SentenceCase> &info) { return info.param.name; });

TEST(NmeaReader, SplitsFieldsUpToTheAsterisk)
{
    NmeaReader reader;
    ASSERT_EQ(PushSentence(reader, gga), NmeaGga);
    const NmeaSentenceTable &t = reader.GgaTable();
    ASSERT_EQ(t.count, 15);
    EXPECT_STREQ(t.Field(0), "GPGGA");
    EXPECT_STREQ(t.Field(2), "4807.038");
    EXPECT_STREQ(t.Field(11), "46.9");
    // Field 13 lies between the last two commas and field 14 between the last comma and "*47".
    // Both are empty but count towards the 15.
    EXPECT_STREQ(t.Field(13), "");
    EXPECT_STREQ(t.Field(14), "");

    // The same reader now takes a shorter sentence, so the count has to fall from 15 to 3.
    ASSERT_EQ(PushSentence(reader, "$GPGGA,123519,4807.038\r\n"), NmeaGga);
    EXPECT_EQ(reader.GgaTable().count, 3);
    EXPECT_STREQ(reader.GgaTable().Field(2), "4807.038") << "the line end is part of no field";
    ASSERT_EQ(PushSentence(reader, "$GPGGA,1\r2\r\r\n"), NmeaGga);
    EXPECT_STREQ(reader.GgaTable().Field(1), "1\r2") << "only the carriage returns before the line feed are left out";
}

TEST(NmeaReader, GsaWithEmptySatelliteFieldsHasEighteenFields)
{
    NmeaReader reader;
    // The address, two mode fields, 12 empty satellite fields and three figures make 18. An empty
    // field has to keep its place, or "1.2" would not be field 17.
    ASSERT_EQ(PushSentence(reader, "$GPGSA,A,3,,,,,,,,,,,,,1.5,0.9,1.2\r\n"), NmeaGsa);
    EXPECT_EQ(reader.GsaTable().count, 18);
    EXPECT_STREQ(reader.GsaTable().Field(17), "1.2");
}

TEST(NmeaReader, DroppedSentenceChangesNoTable)
{
    NmeaReader reader;
    PushSentence(reader, gga);
    // This is a copy, so it keeps the state from before the next pushes. memcmp then compares the
    // whole tables, including bytes that belong to no field.
    const NmeaSentenceTable before = reader.GgaTable();
    // The characters sum to 0x05, so the 00 is wrong.
    EXPECT_EQ(PushSentence(reader, "$GPGGA,999999,1,N*00\r\n"), NmeaDropped);
    EXPECT_EQ(0, std::memcmp(&before, &reader.GgaTable(), sizeof before));
    EXPECT_EQ(reader.GgaCount(), 1u);
    EXPECT_EQ(PushSentence(reader, "$PORZA,0,0,3*49\r\n"), NmeaPorza);
    EXPECT_EQ(0, std::memcmp(&before, &reader.GgaTable(), sizeof before));
}

TEST(NmeaReader, NoiseAndRestartsGiveNothing)
{
    NmeaReader reader;
    const std::vector<int> noise = Push(reader, "garbage\r\n,*12\n");
    EXPECT_EQ(std::count(noise.begin(), noise.end(), 0), long(noise.size()));
    // A "$" in the middle of a sentence starts a new one; the first part is lost without -1.
    EXPECT_EQ(PushSentence(reader, "$GPGGA,030130$GPGLL,1\r\n"), NmeaOther);
}

TEST(NmeaReader, SentenceWithoutLineFeedIsDroppedAt130Bytes)
{
    NmeaReader reader;
    // These are 7 + 200 = 207 bytes without a line feed. Index 129 is the 130th byte, where the
    // reader gives up, and the 77 bytes after it give nothing.
    const std::vector<int> results = Push(reader, "$GPGGA," + std::string(200, '1'));
    EXPECT_EQ(results[128], 0);
    EXPECT_EQ(results[129], NmeaDropped);
    EXPECT_EQ(std::count(results.begin(), results.end(), NmeaDropped), 1) << "the rest is ignored up to the next '$'";
    EXPECT_EQ(PushSentence(reader, "\r\n$GPRMC\r\n"), NmeaRmc);
}

TEST(NmeaReader, OversizedFieldsAndCountsStayInsideTheTable)
{
    NmeaReader reader;
    std::string many = "$GPGGA";
    for (int i = 1; i <= 50; ++i)
        many += "," + std::string(1, char('A' + i % 26));
    // With the address, 51 fields are offered. Field i holds the letter i % 26 places after 'A',
    // so field 39 is "N" (39 - 26 = 13). Fields 40 to 50 hold other letters and would show if they
    // were written over it.
    ASSERT_EQ(PushSentence(reader, many + "*00\n"), NmeaGga);
    EXPECT_EQ(reader.GgaTable().count, NmeaSentenceTable::MaxFields);
    EXPECT_STREQ(reader.GgaTable().Field(39), "N");

    // The field keeps 19 of its 30 characters. The rest are lost without ending the field, so "A"
    // is still field 2.
    ASSERT_EQ(PushSentence(reader, "$GPRMC," + std::string(30, 'y') + ",A\r\n"), NmeaRmc);
    EXPECT_EQ(reader.RmcTable().count, 3);
    EXPECT_EQ(std::string(reader.RmcTable().Field(1)), std::string(19, 'y'));
    EXPECT_STREQ(reader.RmcTable().Field(2), "A");
}

TEST(NmeaReader, CountersFollowAcceptedSentencesUntilReset)
{
    NmeaReader reader;
    for (const char *s : {"$GPGGA,1\r\n", "$GNGGA,1\r\n", "$GPRMC,1\r\n", "$GNGNS,1\r\n", "$GLGSV,1\r\n", "$GPGSV,1\r\n"})
        PushSentence(reader, s);
    // The count goes by kind and not by talker, so GPGGA and GNGGA add up to 2.
    EXPECT_EQ(reader.GgaCount(), 2u);
    EXPECT_EQ(reader.RmcCount(), 1u);
    EXPECT_EQ(reader.GnsCount(), 1u);
    EXPECT_EQ(reader.GlgsvCount(), 1u);
    Push(reader, "$GPGGA,1,2"); // half a sentence
    reader.Reset();
    EXPECT_EQ(reader.GgaCount() + reader.RmcCount() + reader.GnsCount() + reader.GlgsvCount(), 0u);
    EXPECT_EQ(PushSentence(reader, "3\r\n"), NmeaNothing) << "the half sentence is forgotten";
    // GNGGA was the last whole GGA; the half sentence after it never reached the table.
    EXPECT_STREQ(reader.GgaTable().Field(0), "GNGGA") << "tables survive a reset";
}

// Real logs of other receivers: every sentence whose checksum is right is
// taken, and every one whose "*hh" checksum is wrong is dropped.
TEST(NmeaReader, RealLogs)
{
    const std::filesystem::path folder = std::filesystem::path(TALVENOR_TEST_SOURCE_DIR) / "data" / "nmea";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int files = 0, taken = 0, dropped = 0, wellFormed = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".nmea")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), {});
        // Each log gets a new reader, so a sentence cut off at the end of one file cannot run into
        // the next.
        NmeaReader reader;
        size_t lineStart = 0;
        for (size_t i = 0; i < log.size(); ++i) {
            const int result = reader.PushByte(uint8_t(log[i]));
            if (log[i] != '\n') {
                EXPECT_NE(result, NmeaDropped) << "only a line end or an overlong sentence drops, at byte " << i;
                continue;
            }
            const std::string line = log.substr(lineStart, i + 1 - lineStart);
            lineStart = i + 1;
            // A '$' starts the sentence again and discards what came before, so the last one on
            // the line is the one that counts.
            const size_t dollar = line.rfind('$');
            if (dollar == std::string::npos)
                continue;
            const std::string sentence = line.substr(dollar);
            const size_t n = sentence.size();
            bool right = true;
            // A sentence without '*' in this place stays right, as the reader takes it unchecked.
            // The test on n makes room for '$' before "*hh\r\n" and keeps the unsigned n - 5 from
            // wrapping. The sum runs from 1 to n - 6, which leaves out both '$' and '*'.
            if (n >= 6 && sentence[n - 5] == '*') {
                unsigned sum = 0;
                for (size_t k = 1; k < n - 5; ++k)
                    sum ^= uint8_t(sentence[k]);
                // strtoul stops at the first character that is no hex digit, so "3)" would read as
                // 3. Both characters are therefore tested as digits too.
                right = std::strtoul(sentence.substr(n - 4, 2).c_str(), nullptr, 16) == sum &&
                        std::isxdigit(uint8_t(sentence[n - 4])) && std::isxdigit(uint8_t(sentence[n - 3]));
            }
            if (right) {
                EXPECT_GE(result, NmeaOther) << sentence;
                ++taken;
                wellFormed += reader.WellFormed();
            } else {
                EXPECT_EQ(result, NmeaDropped) << sentence;
                ++dropped;
            }
        }
    }
    // These floors keep the test from passing on a folder that is empty or holds too little.
    EXPECT_GT(files, 10);
    EXPECT_GT(taken, 5000);
    EXPECT_GT(dropped, 50); // the logs' known bad checksums
    EXPECT_EQ(wellFormed, taken - 3) << "all but one receiver's three start-up banner lines";
}

// What the recorder's watchdog counts as a receiver's sentence.
TEST(NmeaReader, WellFormedSentences)
{
    // The reader accepts every text here, which ASSERT_GT checks first. WellFormed is the stricter
    // question, about the address, the comma after it and the bytes that follow.
    const struct {
        const char *text;
        bool wellFormed;
    } cases[] = {
        {"$GPGGA,1,2\r\n", true},
        {"$GPGGA,1,2*55\r\r\n", true},
        {"$P1,x y\n", true},
        {"$GPGGA\r\n", false},        // no comma after the address
        {"$GPGGA*56\r\n", false},     // nor here
        {"$G,1\r\n", false},          // an address of one character
        {"$gpGGA,1\r\n", false},      // small letters
        {"$GP GGA,1\r\n", false},     // a space in the address
        {"$GPGGA,1\r2\r\n", false},   // a carriage return inside
        {"$GPGGA,1\x01\r\n", false}, // a control character
        {"$GPGGA,\xB0\r\n", false},  // past 7 bits
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        NmeaReader reader;
        ASSERT_GT(PushSentence(reader, c.text), NmeaNothing);
        EXPECT_EQ(reader.WellFormed(), c.wellFormed);
    }
}

std::string RealLogsAndNoise()
{
    std::string bytes;
    const std::filesystem::path folder = std::filesystem::path(TALVENOR_TEST_SOURCE_DIR) / "data" / "nmea";
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        bytes.append(std::istreambuf_iterator<char>(in), {});
    }
    std::mt19937 random(11);
    const std::string special = "$,*\r\n";
    // About one byte in four comes from the characters that steer the reader, so that the noise
    // often starts, splits and ends sentences.
    for (int i = 0; i < 1 << 18; ++i)
        bytes += random() % 4 == 0 ? special[random() % special.size()] : char(random());
    return bytes;
}

// A chunk at a time gives what a byte at a time gives, at the same bytes,
// whatever the chunks' sizes.
TEST(NmeaReader, ChunksReadAsBytes)
{
    const std::string text = RealLogsAndNoise();
    const auto *bytes = reinterpret_cast<const uint8_t *>(text.data());
    struct Result {
        size_t at;
        int kind;
        bool wellFormed;
        bool operator==(const Result &) const = default;
    };
    auto byByte = std::make_unique<NmeaReader>();
    std::vector<Result> want;
    for (size_t i = 0; i < text.size(); ++i)
        if (const int r = byByte->PushByte(bytes[i]); r != NmeaNothing)
            want.push_back({i, r, byByte->WellFormed()});

    std::mt19937 random(3);
    auto byChunk = std::make_unique<NmeaReader>();
    std::vector<Result> got;
    for (size_t at = 0; at < text.size();) {
        // n runs from 0 to 299. An empty chunk must give nothing and leaves the position where it
        // was, small chunks cut sentences apart, and large ones can hold several.
        const size_t n = std::min<size_t>(text.size() - at, random() % 300);
        // The callback's index counts from the start of the chunk, so it is added to at, which
        // moves on only after Push returns. WellFormed is asked inside the callback because a
        // later sentence in the same chunk could change the answer.
        byChunk->Push(bytes + at, n, [&](size_t i, int r) { got.push_back({at + i, r, byChunk->WellFormed()}); });
        at += n;
    }
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k)
        ASSERT_EQ(got[k], want[k]) << "result " << k << " at byte " << want[k].at;
    for (int kind = NmeaOther; kind < NmeaKindEnd; ++kind) {
        EXPECT_EQ(byChunk->Count(kind), byByte->Count(kind));
        if (kind != NmeaOther && kind != NmeaPorza) {
            EXPECT_EQ(0, std::memcmp(&byChunk->Table(kind), &byByte->Table(kind), sizeof(NmeaSentenceTable)));
        }
    }
}

// Line noise holds "$" and line ends too, and the reader takes some of the
// fragments between them; none is a sentence a receiver sends.
TEST(NmeaReader, NoiseFragmentsAreNotWellFormed)
{
    std::mt19937 random(7);
    NmeaReader reader;
    int fragments = 0, wellFormed = 0;
    for (int i = 0; i < 1 << 20; ++i) {
        // A result above 0 is an accepted sentence, which leaves out both NmeaNothing and the
        // negative NmeaDropped.
        if (reader.PushByte(uint8_t(random())) > 0) {
            ++fragments;
            wellFormed += reader.WellFormed();
        }
    }
    // Without a good number of accepted fragments, finding none well formed would prove nothing.
    EXPECT_GT(fragments, 100);
    EXPECT_EQ(wellFormed, 0);
}

} // namespace
