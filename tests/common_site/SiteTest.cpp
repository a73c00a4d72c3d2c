/*
 * Checks two small settings files that shape an installation: the redirect file that names the
 * backup folder, and the destination file whose word decides the OEM edition. The fixture points
 * the program and system folders at temporary ones through environment variables, and each case
 * then writes or omits its file and calls the function under test.
 */
#include "BackupRedirect.h"
#include "Destination.h"
#include "DestinationCases.h"
#include "Paths.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace harlo {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

class Site : public ::testing::Test {
protected:
    // Binary mode keeps line ends and single bytes such as 0xE9 exactly as the case gives them.
    static void write(const std::filesystem::path& path, const std::string& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The folders must stay declared before the variables, because members are initialised in this
    // order and the variables take their values from the folders' paths.
    TempFolder program, system;
    ScopedEnv home{"HARLO_HOME", program.path().string()};
    ScopedEnv systemDir{"HARLO_SYSTEM_DIR", system.path().string()};
};

TEST_F(Site, TheBackupDirIsTheRedirectFilesFirstLine)
{
    struct Case {
        const char* file; // nullptr: no redirect file
        const char* backupDir;
    } cases[] = {
        {nullptr, ""},
        {"", ""},
        {"/srv/harlo data\r\n/ignored\r\n", "/srv/harlo data"},
        {"/srv/lab", "/srv/lab"},
        {"/srv/caf\xE9\n", "/srv/caf\xC3\xA9"}, // the file is Windows-1252
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, so that a null entry really runs without a file;
        // removing a file that is not there is no error.
        std::filesystem::remove(Paths::inSystem(Paths::ToolsBackupRedirect));
        if (c.file)
            write(Paths::inSystem(Paths::ToolsBackupRedirect), c.file);
        EXPECT_EQ(readBackupDir(Paths::ToolsBackupRedirect), c.backupDir) << (c.file ? c.file : "no file");
    }
}

TEST_F(Site, TheDestinationWordDecidesTheOemEdition)
{
    // A null file in the shared table again means that no destination file exists, which differs
    // from an empty one.
    for (const testing::DestinationCase& c : testing::DestinationCases) {
        std::filesystem::remove(Paths::inProgram(Paths::DestinationFile));
        if (c.file)
            write(Paths::inProgram(Paths::DestinationFile), c.file);
        const Destination destination = checkDestination();
        EXPECT_EQ(destination.word, c.word) << (c.file ? c.file : "no file");
        EXPECT_EQ(destination.oem, c.oem) << (c.file ? c.file : "no file");
    }
}

} // namespace
} // namespace harlo
