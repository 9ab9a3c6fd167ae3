/*
 * Pins down how settings text is parsed and written back, with real files and in memory. Tests on
 * the fixture put raw bytes into a scratch folder and load them, or save and compare the file byte
 * for byte, so line ends and spelling count. The parameterised tests need no file: they store a
 * text with WriteString and read it back as a number, with a default that shows when the text was
 * refused. The last test checks the float format alone and through a write and read.
 */
#include "ini_file.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string &name) const { return (dir_ / name).string(); }

    void WriteRaw(const std::string &name, const std::string &bytes) const
    {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a Load follows. Binary mode keeps line ends as given.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }

    std::string ReadRaw(const std::string &name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Must stay before dir_, which is initialised from it: members are built in the order of
    // declaration.
    ScratchFolder scratch_{"talvenor-ini"};
    const fs::path dir_ = scratch_.Path();
};

// As the Windows program leaves it: CRLF, its own capitalisation, blanks
// around "=", a comma decimal separator from a system set that way.
const char *const WindowsWritten =
    "[POSITION]\r\n"
    "left = 620\r\n"
    "Top=312\r\n"
    "\r\n"
    "[port]\r\n"
    "BaudComboBox=-1\r\n"
    "RawDataCheckBox=1\r\n"
    "\r\n"
    "[Other]\r\n"
    "b_fix=1,0471975511966\r\n"
    "l_fix=0.5235987755983\r\n"
    "h_fix=-12,5\r\n"
    "[Misc]\r\n"
    "soundEnabled=0\r\n"
    "max_points=0x1F\r\n";

} // namespace

// Names are asked for in another case than the file has. The comma in b_fix is read as a decimal
// point and 0x1F as 31; an absent key or section gives the caller's default.
TEST_F(IniFileTest, ReadsWindowsWrittenFileIgnoringCase)
{
    WriteRaw("talvenor.ini", WindowsWritten);
    IniFile ini;
    ASSERT_TRUE(ini.Load(PathOf("talvenor.ini")));

    EXPECT_EQ(ini.ReadInteger("Position", "Left", 0), 620);
    EXPECT_EQ(ini.ReadInteger("position", "TOP", 0), 312);
    EXPECT_EQ(ini.ReadInteger("Port", "BaudComboBox", 0), -1);
    EXPECT_TRUE(ini.ReadBool("Port", "RawDataCheckBox", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Other", "b_fix", 0), 1.0471975511966);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Other", "l_fix", 0), 0.5235987755983);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Other", "h_fix", 0), -12.5);
    EXPECT_FALSE(ini.ReadBool("Misc", "soundEnabled", true));
    EXPECT_EQ(ini.ReadInteger("Misc", "max_points", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Misc", "absent", 10000), 10000);
    EXPECT_EQ(ini.ReadInteger("Absent", "Left", 7), 7);
}

// The broken header opens no section, so the quoted Left still lands in Position, and it wins over
// the later left=99. Its quotes are dropped by ReadString but keep ReadInteger from seeing a
// number. Stray stands before the first header and so belongs to no section. Caption keeps its
// byte B0 unchanged.
TEST_F(IniFileTest, SkipsCommentsJunkAndKeysOutsideSections)
{
    WriteRaw("odd.ini",
             "\xEF\xBB\xBF"
             "Stray=1\n"
             "; Left=5 in a comment\n"
             "[Position]\n"
             "  this line means nothing\n"
             "=no key\n"
             "[broken header\n"
             "Left=\"44\"\n"
             "left=99\n"
             "Caption = 'Gr\xB0nland' \n"
             "[position]\n"
             "Top=8\n");
    IniFile ini;
    ASSERT_TRUE(ini.Load(PathOf("odd.ini")));

    EXPECT_FALSE(ini.HasKey("Position", "Stray"));
    EXPECT_EQ(ini.ReadInteger("Position", "Left", 0), 0);  // quoted: not a number
    EXPECT_EQ(ini.ReadString("Position", "Left", ""), "44");
    EXPECT_EQ(ini.ReadString("Position", "Caption", ""), "Gr\xB0nland");
    EXPECT_EQ(ini.ReadInteger("Position", "Top", 0), 8);  // repeated section merges
}

TEST_F(IniFileTest, MissingFileReadsAsEmpty)
{
    IniFile ini;
    // Put in before the load to show that Load drops what the object held, even when there is no
    // file to replace it.
    ini.WriteInteger("Stale", "Key", 1);
    EXPECT_TRUE(ini.Load(PathOf("absent.ini")));
    EXPECT_FALSE(ini.HasKey("Stale", "Key"));
    EXPECT_EQ(ini.ReadInteger("Misc", "max_points", 10000), 10000);
    EXPECT_FALSE(ini.ReadBool("Checked", "SNRCheckBox", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Other", "h_fix", 0.25), 0.25);
}

TEST_F(IniFileTest, UnreadableFileFailsAndWriteToMissingFolderFails)
{
    IniFile ini;
    // A folder of that name exists but cannot be read as a file, so Load must fail here, while a
    // missing file counts as success.
    fs::create_directory(dir_ / "folder.ini");
    EXPECT_FALSE(ini.Load(PathOf("folder.ini")));

    ini.WriteInteger("A", "B", 1);
    EXPECT_FALSE(ini.Save(PathOf("no/such/folder/talvenor.ini")));
}

TEST_F(IniFileTest, RoundTripKeepsOrderAndWritesCrLf)
{
    IniFile ini;
    ini.WriteInteger("Position", "Left", 620);
    ini.WriteInteger("Position", "Top", -4);
    ini.WriteInteger("Port", "BaudComboBox", -1);
    ini.WriteBool("Port", "RawDataCheckBox", true);
    ini.WriteFloat("Other", "b_fix", 0.9734512345678);
    ini.WriteFloat("Other", "l_fix", -0.00012);
    ini.WriteFloat("Other", "h_fix", 131.25);
    ini.WriteBool("Misc", "soundEnabled", false);
    ini.WriteInteger("Position", "Left", 621);  // rewrite keeps its place
    ASSERT_TRUE(ini.Save(PathOf("talvenor.ini")));

    // A blank line parts the sections but does not precede the first one.
    EXPECT_EQ(ReadRaw("talvenor.ini"),
              "[Position]\r\nLeft=621\r\nTop=-4\r\n"
              "\r\n[Port]\r\nBaudComboBox=-1\r\nRawDataCheckBox=1\r\n"
              "\r\n[Other]\r\nb_fix=0.9734512345678\r\nl_fix=-0.00012\r\nh_fix=131.25\r\n"
              "\r\n[Misc]\r\nsoundEnabled=0\r\n");
    EXPECT_FALSE(fs::exists(PathOf("talvenor.ini.tmp")));

    IniFile back;
    ASSERT_TRUE(back.Load(PathOf("talvenor.ini")));
    EXPECT_EQ(back.ReadInteger("Position", "Left", 0), 621);
    EXPECT_EQ(back.ReadInteger("Position", "Top", 0), -4);
    EXPECT_EQ(back.ReadInteger("Port", "BaudComboBox", 0), -1);
    EXPECT_TRUE(back.ReadBool("Port", "RawDataCheckBox", false));
    // EXPECT_EQ, not EXPECT_DOUBLE_EQ: the written digits must give back the very same double, not
    // one a few units away.
    EXPECT_EQ(back.ReadFloat("Other", "b_fix", 0), 0.9734512345678);
    EXPECT_EQ(back.ReadFloat("Other", "l_fix", 0), -0.00012);
    EXPECT_EQ(back.ReadFloat("Other", "h_fix", 0), 131.25);
    EXPECT_FALSE(back.ReadBool("Misc", "soundEnabled", true));
}

TEST_F(IniFileTest, SaveKeepsLoadedKeysAndTheirSpelling)
{
    WriteRaw("talvenor.ini", "[position]\nleft=1\nTop=2\n[Extra]\nNote=kept as is\n");
    IniFile ini;
    ASSERT_TRUE(ini.Load(PathOf("talvenor.ini")));
    // "Position" matches the loaded "[position]": Top changes in place, Width goes to the end of
    // that section, and the file's own spelling stays.
    ini.WriteInteger("Position", "Top", 30);
    ini.WriteInteger("Position", "Width", 40);
    // A line break in a value would start a new line of the file, so CR and LF each become a
    // blank, giving two between the words.
    ini.WriteString("Misc", "Text", "two\r\nlines");
    ASSERT_TRUE(ini.Save(PathOf("talvenor.ini")));

    EXPECT_EQ(ReadRaw("talvenor.ini"),
              "[position]\r\nleft=1\r\nTop=30\r\nWidth=40\r\n"
              "\r\n[Extra]\r\nNote=kept as is\r\n"
              "\r\n[Misc]\r\nText=two  lines\r\n");
}

struct IntegerCase {
    const char *text;
    int expected;  // -777 is the default
};

// googletest finds this by argument-dependent lookup and shows the text in its messages instead of
// the struct's bytes.
void PrintTo(const IntegerCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class IniIntegerText : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IniIntegerText, ParsesWholeNumbersOnly)
{
    IniFile ini;
    ini.WriteString("S", "K", GetParam().text);
    EXPECT_EQ(ini.ReadInteger("S", "K", -777), GetParam().expected) << '"' << GetParam().text << '"';
}

// Hex may use all 32 bits, so 0xFFFFFFFF wraps to -1, while decimal must fit the signed range and
// 2147483648 is refused. The lowest int is written as a difference because the literal 2147483648
// does not fit in an int.
INSTANTIATE_TEST_SUITE_P(
    Values, IniIntegerText,
    ::testing::Values(IntegerCase{"42", 42}, IntegerCase{"  42\t", 42}, IntegerCase{"+7", 7}, IntegerCase{"-1", -1},
                      IntegerCase{"007", 7}, IntegerCase{"2147483647", 2147483647},
                      IntegerCase{"-2147483648", -2147483647 - 1}, IntegerCase{"0x1F", 31}, IntegerCase{"0X1f", 31},
                      IntegerCase{"0xFFFFFFFF", -1}, IntegerCase{"-0x10", -16},
                      // not a whole 32-bit number: the default
                      IntegerCase{"", -777}, IntegerCase{"abc", -777}, IntegerCase{"12abc", -777},
                      IntegerCase{"1.5", -777}, IntegerCase{"1 2", -777}, IntegerCase{"0x", -777},
                      IntegerCase{"0x1G", -777}, IntegerCase{"--1", -777}, IntegerCase{"2147483648", -777},
                      IntegerCase{"-2147483649", -777}, IntegerCase{"0x100000000", -777},
                      IntegerCase{"99999999999999999999999", -777}));

struct FloatCase {
    const char *text;
    double expected;  // -777 is the default
};

void PrintTo(const FloatCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class IniFloatText : public ::testing::TestWithParam<FloatCase> {};

TEST_P(IniFloatText, AcceptsPointOrComma)
{
    IniFile ini;
    ini.WriteString("S", "K", GetParam().text);
    EXPECT_EQ(ini.ReadFloat("S", "K", -777), GetParam().expected) << '"' << GetParam().text << '"';
}

// A comma is a decimal separator, not a thousands mark, so "1,000.5" has two separators and is
// refused. 1e999 is too large for a double.
INSTANTIATE_TEST_SUITE_P(
    Values, IniFloatText,
    ::testing::Values(FloatCase{"0.5", 0.5}, FloatCase{"0,5", 0.5}, FloatCase{" -12,25 ", -12.25},
                      FloatCase{"+2.5", 2.5}, FloatCase{"3", 3}, FloatCase{"1E-5", 1e-5}, FloatCase{"1,5e3", 1500},
                      FloatCase{".25", 0.25},
                      // the default
                      FloatCase{"", -777}, FloatCase{"abc", -777}, FloatCase{"1,000.5", -777},
                      FloatCase{"1,2,3", -777}, FloatCase{"1.5x", -777}, FloatCase{"nan", -777},
                      FloatCase{"inf", -777}, FloatCase{"1e999", -777}, FloatCase{"+-1", -777}));

TEST(IniFloatFormat, ShortestTextThatReadsBack)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0.9734512345678, "0.9734512345678"},
        {-0.00012, "-0.00012"},
        {10000, "10000"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {6378137, "6378137"},
        {1e-7, "1E-7"},
        {-1.5e20, "-1.5E20"},
        {-0.0, "0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatIniFloat(c.value), c.text);
        IniFile ini;
        ini.WriteFloat("S", "K", c.value);
        // Fifteen digits are too few for 1/3: its text reads back as a slightly smaller double, so
        // only the text is checked. -0.0 passes because it compares equal to 0.
        if (c.value != 1.0 / 3.0) {
            EXPECT_EQ(ini.ReadFloat("S", "K", -777), c.value) << c.text;
        }
    }
}
