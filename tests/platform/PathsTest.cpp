/*
 * Checks the folders and file names that Paths builds from environment variables, and what
 * prepareProgramFolder leaves on disk. Tests that depend on a variable set it through ScopedEnv or
 * clear it with unsetenv before asking Paths, so the answers do not come from the shell that
 * started the run. Where real files matter, a TempFolder holds them, and writeFile and readFile
 * plant and compare their contents. The remaining checks compare paths or names only.
 */
#include "Paths.h"
#include "TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace harlo {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

void writeFile(const fs::path& path, const std::string& text)
{
    // An ofstream does not create missing folders: without this the open would fail silently and
    // nothing would be written.
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the caller goes on.
    std::ofstream(path) << text;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    // Stream-buffer iterators keep blanks and line ends. A file that cannot be opened gives an
    // empty string, which fails the comparisons below.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Paths, FoldersFollowTheEnvironment)
{
    TempFolder home;
    ScopedEnv harloHome("HARLO_HOME", (home.path() / "lab").string());
    // Either variable, if inherited, would move its folder away from the program folder, where the
    // next checks expect it.
    unsetenv("HARLO_SYSTEM_DIR");
    unsetenv("HARLO_FLOPPY_DIR");
    EXPECT_EQ(Paths::programFolder(), home.path() / "lab");
    EXPECT_EQ(Paths::systemFolder(), home.path() / "lab/system");
    EXPECT_EQ(Paths::floppyFolder(), home.path() / "lab/floppy");
    EXPECT_EQ(Paths::inProgram(Paths::TestDatabase), home.path() / "lab/database/test_summary.db");
    EXPECT_EQ(Paths::voltCurrDump(3), home.path() / "lab/system/volt_curr3.dat");
    EXPECT_EQ(Paths::flickerVoltDump(0), home.path() / "lab/system/Flick_volt0.dat");

    // HARLO_HOME is still set here, so these checks show that the more specific variables win over
    // it.
    ScopedEnv system("HARLO_SYSTEM_DIR", "/srv/harlo-c");
    ScopedEnv floppy("HARLO_FLOPPY_DIR", "/media/a");
    EXPECT_EQ(Paths::inSystem(Paths::WriteDataFlag), fs::path("/srv/harlo-c/writedata.flag"));
    EXPECT_EQ(Paths::floppyFolder(), fs::path("/media/a"));
}

TEST(Paths, DefaultProgramFolderIsUnderHome)
{
    ScopedEnv home("HOME", "/home/operator");
    // HARLO_HOME names the program folder directly, so it has to be gone for HOME to decide.
    unsetenv("HARLO_HOME");
    EXPECT_EQ(Paths::programFolder(), fs::path("/home/operator/.local/share/harlo"));
}

TEST(Paths, PrepareCreatesTheTreeAndKeepsTheLabsFiles)
{
    TempFolder root;
    ScopedEnv home("HARLO_HOME", (root.path() / "home").string());
    ScopedEnv data("HARLO_DATA_DIR", (root.path() / "shipped").string());
    unsetenv("HARLO_SYSTEM_DIR");
    unsetenv("HARLO_FLOPPY_DIR");
    // The differing texts tell which copy survives: the defaults and the KALTO template exist on
    // both sides, the models list and the other template only among the shipped files.
    writeFile(root.path() / "shipped/program/harlozarnl.defaults", "shipped defaults\n");
    writeFile(root.path() / "shipped/program/database/models.list", "shipped models\n");
    writeFile(root.path() / "home/harlozarnl.defaults", "the lab's own defaults\n");
    writeFile(root.path() / "shipped/report_templates/HARLOZARNL_H1000000.docx", "shipped template\n");
    writeFile(root.path() / "shipped/report_templates/KALTO_H1000000.docx", "shipped template\n");
    writeFile(root.path() / "home/report_files/Templates/KALTO_H1000000.docx", "the lab's own template\n");

    Paths::prepareProgramFolder();

    for (std::string_view folder : {Paths::DatabaseFolder, Paths::DataFilesFolder, Paths::WaveFilesFolder,
                                    Paths::SimuDataPciFolder, Paths::AsciiSetupsFolder, Paths::AsciiParametersFolder,
                                    Paths::AsciiTwoCyclesFolder, Paths::AsciiVoltageWavesFolder,
                                    Paths::AsciiCurrentWavesFolder, Paths::ReportTemplatesFolder})
        EXPECT_TRUE(fs::is_directory(Paths::inProgram(folder))) << folder;
    EXPECT_EQ(readFile(Paths::inProgram(Paths::DefaultsFile)), "the lab's own defaults\n");
    EXPECT_EQ(readFile(Paths::inProgram(Paths::ModelsList)), "shipped models\n");
    const fs::path templates = Paths::inProgram(Paths::ReportTemplatesFolder);
    EXPECT_EQ(readFile(templates / "HARLOZARNL_H1000000.docx"), "shipped template\n");
    EXPECT_EQ(readFile(templates / "KALTO_H1000000.docx"), "the lab's own template\n");

    struct stat info {};
    ASSERT_EQ(stat(Paths::systemFolder().c_str(), &info), 0);
    // The mask drops the file type from st_mode and leaves the permissions: 0700 gives access to
    // the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::is_directory(Paths::floppyFolder()));

    Paths::prepareProgramFolder(); // a second start changes nothing
    EXPECT_EQ(readFile(Paths::inProgram(Paths::DefaultsFile)), "the lab's own defaults\n");
}

// The transforms' wisdom is read where the data are shipped: an
// installation's data folder, else the source tree's.
TEST(Paths, TheTransformsWisdomLiesWithTheShippedData)
{
    {
        // The inner block ends this setting before the fallback is checked.
        ScopedEnv data("HARLO_DATA_DIR", "/opt/harlo/data");
        EXPECT_EQ(Paths::fftWisdomFile(), fs::path("/opt/harlo/data/harlo_zarnl.wisdom"));
    }
    ScopedEnv noData("HARLO_DATA_DIR", "");
    EXPECT_EQ(Paths::fftWisdomFile(), fs::path(HARLO_SHIPPED_DATA_DIR) / "harlo_zarnl.wisdom");
    // This looks at the real disk, so the wisdom file must be present in the shipped data folder
    // when the test runs.
    EXPECT_TRUE(fs::is_regular_file(Paths::fftWisdomFile()));
}

// Programs start each other from the folder of the running executable,
// wherever the program folder lies.
TEST(Paths, AProgramBesideThisOneIsInTheExecutablesFolder)
{
    TempFolder root;
    ScopedEnv home("HARLO_HOME", (root.path() / "home").string());
    // Only the path is compared; no program of that name has to exist beside the test's
    // executable.
    EXPECT_EQ(Paths::besideThisProgram("harlozarnl_to_ascii"),
              fs::read_symlink("/proc/self/exe").parent_path() / "harlozarnl_to_ascii");
}

TEST(Paths, AReportsFilesAreNamedForItsTestInSixDigits)
{
    EXPECT_EQ(Paths::reportFileName(7, ".docx"), "R-000007.docx");
    EXPECT_EQ(Paths::reportFileName(123, ".rpt_replay"), "R-000123.rpt_replay");
    // As a signed 16-bit number 40000 would turn into -25536.
    EXPECT_EQ(Paths::reportFileName(40000, ".wmf_top_a"), "R-040000.wmf_top_a") << "beyond 16 bits";
    EXPECT_EQ(Paths::reportFileName(999999, ""), "R-999999");
}

TEST(Paths, FindsNamesOfAnotherCase)
{
    TempFolder root;
    writeFile(root.path() / "CardType.TXT", "1");
    EXPECT_EQ(Paths::findIgnoringCase(root.path(), Paths::CardTypeFile), root.path() / "CardType.TXT");
    // Without a match the name comes back as asked for, joined to the folder.
    EXPECT_EQ(Paths::findIgnoringCase(root.path(), "missing.txt"), root.path() / "missing.txt");
}

} // namespace
} // namespace harlo
