// The free numbered name of a new recording, and its side file's name.

#include "record_file_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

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
    const std::string name =
        FreeRecordFileName(c.label, [&c](const std::string &n) { return c.present.count(n) > 0; });
    EXPECT_EQ(name, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FreeName,
    testing::Values(NameCase{"free_name_kept", "rgfile.nme", {}, "rgfile.nme"},
                    NameCase{"first_number", "rgfile.nme", {"rgfile.nme"}, "rgfile_n01.nme"},
                    NameCase{"numbers_skip_present", "rgfile.nme", {"rgfile.nme", "rgfile_n01.nme"}, "rgfile_n02.nme"},
                    NameCase{"next_of_numbered", "rgfile_n07.dat", {"rgfile_n07.dat"}, "rgfile_n08.dat"},
                    NameCase{"short_base", "ab.nme", {"ab.nme"}, "ab_n01.nme"},
                    NameCase{"short_base_again", "ab_n01.nme", {"ab_n01.nme"}, "ab_n02.nme"},
                    NameCase{"past_99", "rgfile_n99.dat", {"rgfile_n99.dat"}, "rgfile_n100.dat"},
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
