/*
 * Checks how a test's data and wave files are named and how the next test number is found. The
 * help file name selects the brand prefix, the category selects the letter, and the number is
 * padded to six digits; the same stem serves both folders. The next number is one past the larger
 * of the last test's number and the highest number among the brand's data files, so a new test
 * does not reuse the name of a stored one.
 */
#include "CaseName.h"
#include "Paths.h"
#include "TempFolder.h"
#include "TestFileNames.h"

#include <fstream>

#include <gtest/gtest.h>

namespace harlo {
namespace {

// One naming example. Categories 0 and 1 both give the letter H and 2 gives F, so number 7 of
// category 2 under kalto.chm becomes KALTO_F-000007.
struct NameCase {
    const char* helpFileName;
    int16_t category;
    int32_t testNumber;
    const char* stem;
};

// Takes its cases as parameters, so each name is reported as a test of its own.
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
                                           NameCase{"other.chm", 2, 9, "HARLOL_F-000009"}),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             // An empty help file name would leave nothing after "_HelpFile_", so
                             // it is shown as "None". GoogleTest needs these names to be unique,
                             // which the differing stems ensure.
                             const std::string help = testing::caseName(info.param.helpFileName);
                             return testing::caseName(info.param.stem) + "_HelpFile_" + (help.empty() ? "None" : help);
                         });

// The data files outlive any test database: the next test's number is past
// the last test's and past every data file of the brand, of either kind.
// Other names, other brands and entries that are no file do not count.
TEST(TestFileNames, TheNextNumberIsPastTheLastTestAndEveryDataFileOfTheBrand)
{
    // The entries of files are created as files and those of folders as directories. That makes it
    // possible to offer a directory with a perfectly valid data file name, which must not count.
    // The other names that are passed over each miss one detail: the brand, the six digits, the
    // kind letter or the ending.
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> folders;
        const char* helpFileName;
        int32_t currentTestNum;
        int32_t next;
    };
    const Case cases[] = {
        {"no data_files folder", {}, {}, "harlozarnl.chm", 40, 41},
        {"a later harmonics file", {"HARLOL_H-000057.harlo_data"}, {}, "harlozarnl.chm", 40, 58},
        {"the highest of both kinds",
         {"HARLOL_H-000057.harlo_data", "HARLOL_F-000063.harlo_data", "HARLOL_H-000009.harlo_data"},
         {},
         "harlozarnl.chm",
         40,
         64},
        {"only earlier files", {"HARLOL_H-000007.harlo_data"}, {}, "harlozarnl.chm", 40, 41},
        {"names of no data file of the brand",
         {"KALTO_H-000090.harlo_data", "HARLOL_H-00090.harlo_data", "HARLOL_H-000090.harlo_wave",
          "HARLOL_X-000090.harlo_data", "HARLOL_H-0000a0.harlo_data", "HARLOL_H-000090.harlo_data.bak"},
         {"HARLOL_H-000090.harlo_data"},
         "harlozarnl.chm",
         40,
         41},
        {"the OEM brand", {"HARLOL_H-000090.harlo_data", "KALTO_F-000075.harlo_data"}, {}, "kalto.chm", 3, 76},
        {"a new database", {"HARLOL_H-000001.harlo_data", "HARLOL_F-000002.harlo_data"}, {}, "", 0, 3},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so files of one case cannot raise the number expected in the
        // next.
        testing::TempFolder program;
        const std::filesystem::path dataFiles = program.path() / "data_files";
        // With nothing listed, data_files is not created at all, and the search has to cope with
        // the missing folder: last test 40 gives 41.
        if (!c.files.empty() || !c.folders.empty())
            std::filesystem::create_directories(dataFiles);
        for (const std::string& name : c.files)
            std::ofstream(dataFiles / name) << "stored";
        for (const std::string& name : c.folders)
            std::filesystem::create_directory(dataFiles / name);
        EXPECT_EQ(nextTestNumber(c.currentTestNum, program.path(), c.helpFileName), c.next) << c.what;
    }
}

} // namespace
} // namespace harlo
