// The free numbered name of a new recording, its side file's name, and the record file.

#include "record_file.h"
#include "record_file_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// Checks the naming of recordings as plain string work and the record file against real files in
// the temporary folder. Each row of the table gives a wanted name and a set of names that count as
// taken; the set stands in for a folder's contents, and the row's legend names the test. The last
// test drives two RawRecordFile objects over the same path, so its steps depend on the bytes left
// by the earlier ones.
struct NameCase {
    const char *legend;
    const char *label;
    std::set<std::string> present;
    const char *expected;
};

void PrintTo(const NameCase &c, std::ostream *os) { *os << c.legend; }

class FreeName : public testing::TestWithParam<NameCase> {};

TEST_P(FreeName, NumbersBeforeTheFirstDot)
{
    const NameCase &c = GetParam();
    // The lookup is answered from the row's set, so a row decides by itself which names are taken.
    const std::string name =
        FreeRecordFileName(c.label, [&c](const std::string &n) { return c.present.count(n) > 0; });
    EXPECT_EQ(name, c.expected);
}

// A taken name that ends in _n and digits counts on from there: rgfile_n07.dat gives n08, not
// rgfile_n07_n01. Two digits are the least width, so n99 grows to n100. Legends become test names
// and must stay unique, with letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Names, FreeName,
    testing::Values(NameCase{"free_name_kept", "rgfile.nme", {}, "rgfile.nme"},
                    NameCase{"first_number", "rgfile.nme", {"rgfile.nme"}, "rgfile_n01.nme"},
                    NameCase{"numbers_skip_present", "rgfile.nme", {"rgfile.nme", "rgfile_n01.nme"}, "rgfile_n02.nme"},
                    NameCase{"next_of_numbered", "rgfile_n07.dat", {"rgfile_n07.dat"}, "rgfile_n08.dat"},
                    NameCase{"short_base", "ab.nme", {"ab.nme"}, "ab_n01.nme"},
                    NameCase{"short_base_again", "ab_n01.nme", {"ab_n01.nme"}, "ab_n02.nme"},
                    NameCase{"past_99", "rgfile_n99.dat", {"rgfile_n99.dat"}, "rgfile_n100.dat"},
                    NameCase{"past_100", "rgfile_n100.dat", {"rgfile_n100.dat"}, "rgfile_n101.dat"},
                    NameCase{"thousands", "rgfile_n9999.dat", {"rgfile_n9999.dat"}, "rgfile_n10000.dat"},
                    NameCase{"first_dot_counts", "a.b.c", {"a.b.c"}, "a_n01.b.c"},
                    NameCase{"letters_are_no_number", "rgfile_nab.dat", {"rgfile_nab.dat"}, "rgfile_nab_n01.dat"},
                    NameCase{"no_dot", "record", {"record"}, "record_n01"}),
    [](const testing::TestParamInfo<NameCase> &info) { return std::string(info.param.legend); });

TEST(SideFileName, TakesTheNameUpToTheFirstDot)
{
    EXPECT_EQ(SideFileNameOf("rgfile_n03.dat"), "rgfile_n03.nme");
    EXPECT_EQ(SideFileNameOf("SIM-1_c.b2"), "SIM-1_c.nme");
    EXPECT_EQ(SideFileNameOf("a.b.dat"), "a.nme");
    EXPECT_EQ(SideFileNameOf("record"), "record.nme");
}

} // namespace

namespace {

// The record file never opens a file that is there already, and the
// reopening never makes a new file in place of one that has gone.
TEST(RawRecordFile, NeverTruncatesAndReopensOnlyTheSameFile)
{
    const std::string path = testing::TempDir() + "talvenor_record_file_" + std::to_string(::getpid());
    // A file left by an earlier run with the same process id would make Create fail with EEXIST.
    std::remove(path.c_str());
    RawRecordFile file;
    ASSERT_EQ(file.Create(path), 0);
    const uint8_t bytes[3] = {1, 2, 3};
    EXPECT_EQ(file.Write(bytes, 3), 3u);
    EXPECT_EQ(file.Reopen(), 0);
    EXPECT_EQ(file.Write(bytes, 2), 2u);
    EXPECT_EQ(file.Close(), 0);

    RawRecordFile again;
    EXPECT_EQ(again.Create(path), EEXIST);
    std::ifstream in(path, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), {});
    // Three bytes from before the reopening and two from after it make the five expected here.
    EXPECT_EQ(kept, std::string("\1\2\3\1\2", 5)) << "appended after the reopening, nothing truncated";

    ASSERT_EQ(file.Create(path + "_gone"), 0);
    // Removing the name while the file is open leaves Reopen nothing to find, and the object ends
    // up closed, so the next Write takes 0 bytes.
    std::remove((path + "_gone").c_str());
    EXPECT_EQ(file.Reopen(), ENOENT);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Write(bytes, 3), 0u);
    std::remove(path.c_str());
}

} // namespace
