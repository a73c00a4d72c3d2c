#include "Paths.h"
#include "TestFileNames.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

struct NameCase {
    const char* helpFileName;
    int16_t category;
    int32_t testNumber;
    const char* stem;
};

class TestFileNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(TestFileNamesTest, NamesFollowTheBrandTheKindAndTheTestNumberInBothFolders)
{
    const NameCase& c = GetParam();
    const std::filesystem::path program = "/lab/harlo";
    const TestFileNames names = testFileNames(program, c.helpFileName, c.category, c.testNumber);
    EXPECT_EQ(names.dataFile, program / "data_files" / (std::string(c.stem) + ".harlo_data"));
    EXPECT_EQ(names.rawFile, program / "wave_files" / (std::string(c.stem) + ".harlo_wave"));
}

INSTANTIATE_TEST_SUITE_P(Cases, TestFileNamesTest,
                         ::testing::Values(NameCase{"harlozarnl.chm", 1, 123, "HARLOL_H-000123"},
                                           NameCase{"harlozarnl.chm", 0, 32767, "HARLOL_H-032767"},
                                           NameCase{"harlozarnl.chm", 2, 1, "HARLOL_F-000001"},
                                           NameCase{"kalto.chm", 2, 7, "KALTO_F-000007"},
                                           NameCase{"kalto.chm", 0, 150, "KALTO_H-000150"},
                                           // Neither brand: the own names, never the previous test's.
                                           NameCase{"", 1, 42, "HARLOL_H-000042"},
                                           NameCase{"other.chm", 2, 9, "HARLOL_F-000009"}));

} // namespace
} // namespace harlo
