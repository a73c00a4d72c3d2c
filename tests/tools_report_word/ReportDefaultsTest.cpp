/*
 * Checks how readVoltagePage turns the text of a defaults file into one flag. The table cases each
 * write their text into a fresh temporary folder and compare the result; two plain tests cover an
 * absent file and a FIFO in its place. The flag passed in matters throughout, because it comes
 * back unchanged when the reading finds nothing to set it.
 */
#include "ReportDefaults.h"

#include "PlantedFifo.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace harlo {
namespace {

struct DefaultsCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* what;
    const char* text; // of the defaults file
    bool before;      // the flag before the reading
    bool after;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DefaultsCase.
void PrintTo(const DefaultsCase& c, std::ostream* out) { *out << c.what; }

class VoltagePage : public ::testing::TestWithParam<DefaultsCase> {};

TEST_P(VoltagePage, IsReadFromItsKeyWithOneBlank)
{
    const testing::TempFolder folder;
    const std::filesystem::path file = folder.path() / "harlozarnl.defaults";
    // The unnamed stream closes at the end of this statement, so the text is on disk before it is
    // read; binary mode keeps \r\n as written.
    std::ofstream(file, std::ios::binary) << GetParam().text;
    EXPECT_EQ(readVoltagePage(file, GetParam().before), GetParam().after);
}

// Lines apply in order until a value that is no flag: 1, yes, 0 gives true, as the 0 is not
// reached. A 2 counts as on.
INSTANTIATE_TEST_SUITE_P(
    Table, VoltagePage,
    ::testing::Values(DefaultsCase{"one_turns_it_on", "Current limit = 16\r\nVOLTAGEPAGE = 1\r\n", false, true},
                      DefaultsCase{"zero_turns_it_off", "VOLTAGEPAGE = 0\r\n", true, false},
                      DefaultsCase{"the_last_line_counts", "VOLTAGEPAGE = 1\r\nVOLTAGEPAGE = 0\r\n", false, false},
                      DefaultsCase{"no_blank_before_the_sign_is_ignored", "VOLTAGEPAGE=1\n", false, false},
                      DefaultsCase{"no_blank_after_the_sign_still_counts", "VOLTAGEPAGE =1\n", false, true},
                      DefaultsCase{"no_flag_stops_the_reading", "VOLTAGEPAGE = 1\nVOLTAGEPAGE = yes\nVOLTAGEPAGE = 0\n",
                                   false, true},
                      DefaultsCase{"no_flag_first_keeps_the_value_before", "VOLTAGEPAGE = yes\nVOLTAGEPAGE = 0\n",
                                   true, true},
                      DefaultsCase{"the_words_true_and_false", "VOLTAGEPAGE = True\r\n", false, true},
                      DefaultsCase{"other_keys_with_odd_values_are_ignored", "RS232 delay = soon\nVOLTAGEPAGE = 2\n",
                                   false, true},
                      DefaultsCase{"a_line_without_sign_is_ignored", "VOLTAGEPAGE 1\n", false, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(VoltagePage, WithoutTheFileKeepsItsValue)
{
    const testing::TempFolder folder;
    EXPECT_TRUE(readVoltagePage(folder.path() / "harlozarnl.defaults", true));
    EXPECT_FALSE(readVoltagePage(folder.path() / "harlozarnl.defaults", false));
}

// A FIFO in place of the file is not waited on: the value stays, and why
// the file was not read is told.
TEST(VoltagePage, AFifoKeepsItsValueAndSaysWhy)
{
    const testing::TempFolder folder;
    const std::filesystem::path file = folder.path() / "harlozarnl.defaults";
    ASSERT_TRUE(testing::plantFifo(file));
    std::string whyNot;
    testing::FifoWatch watch(file);
    EXPECT_TRUE(readVoltagePage(file, true, &whyNot));
    EXPECT_FALSE(watch.readerWaited()) << "the defaults file was waited on";
    EXPECT_EQ(whyNot, "it is a FIFO, not a regular file");
    // whyNot still holds the FIFO's reason here, so the empty string below shows that the call
    // clears it.
    EXPECT_FALSE(readVoltagePage(folder.path() / "absent.defaults", false, &whyNot));
    EXPECT_EQ(whyNot, "") << "an absent file is no fault";
}

} // namespace
} // namespace harlo
