/*
 * Opens, reads and removes files under strict rules: symbolic links are not followed, folders are
 * not read or removed, and the owned read also refuses a file of another user. The tests write
 * through a FilePtr opened in one of three create modes, let it close, and then read the file back
 * by its path. Changing a file's owner takes root, so two tests check what they can first and skip
 * the rest for other users.
 */
#include "SystemFile.h"
#include "TempFolder.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace harlo {
namespace {

using testing::TempFolder;

// The file must be open, since fputs does not accept a null stream. The text may stay in the
// stream's buffer until the file is closed.
void write(FilePtr& file, const char* text) { std::fputs(text, file.get()); }

TEST(SystemFile, ExclusiveCreationRefusesAnExistingName)
{
    TempFolder folder;
    const fs::path path = folder.path() / "volt_curr0.dat";
    FilePtr first = openSystemFileForWrite(path, CreateMode::Exclusive);
    ASSERT_TRUE(first);
    write(first, "data");
    // Closing flushes the buffer; without it the read below could find an empty file.
    first.reset();
    EXPECT_FALSE(openSystemFileForWrite(path, CreateMode::Exclusive));
    EXPECT_EQ(readSystemFile(path), "data");

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SystemFile, LinksAreNeverFollowed)
{
    TempFolder folder;
    const fs::path victim = folder.path() / "victim.txt";
    std::ofstream(victim) << "precious";
    const fs::path planted = folder.path() / "writedata.flag";
    fs::create_symlink(victim, planted);

    // Even Replace and Append, which accept an existing file, must refuse a link, or the text
    // would land in victim.txt.
    for (CreateMode mode : {CreateMode::Exclusive, CreateMode::Replace, CreateMode::Append})
        EXPECT_FALSE(openSystemFileForWrite(planted, mode));
    EXPECT_FALSE(readSystemFile(planted).has_value());
    EXPECT_FALSE(isRegularFileNoFollow(planted));

    EXPECT_TRUE(removeSystemFile(planted));
    // symlink_status looks at the link itself. A plain exists on the path would follow the link
    // and answer for victim.txt.
    EXPECT_FALSE(fs::exists(fs::symlink_status(planted)));
    EXPECT_EQ(readSystemFile(victim), "precious");
}

TEST(SystemFile, AppendAndReplace)
{
    TempFolder folder;
    const fs::path path = folder.path() / "writedata.flag";
    {
        // Append also creates the file when it is absent. The inner block closes it, so each text
        // is on disk before the next open.
        FilePtr file = openSystemFileForWrite(path, CreateMode::Append);
        write(file, "one\n");
    }
    {
        FilePtr file = openSystemFileForWrite(path, CreateMode::Append);
        write(file, "two\n");
    }
    EXPECT_EQ(readSystemFile(path), "one\ntwo\n");
    {
        FilePtr file = openSystemFileForWrite(path, CreateMode::Replace);
        write(file, "new\n");
    }
    EXPECT_EQ(readSystemFile(path), "new\n");
}

TEST(SystemFile, RemovingWhatIsNotThereSucceedsButAFolderIsLeft)
{
    TempFolder folder;
    // An absent name counts as removed, so a caller need not check first.
    EXPECT_TRUE(removeSystemFile(folder.path() / "absent.dat"));
    fs::create_directory(folder.path() / "sub");
    EXPECT_FALSE(removeSystemFile(folder.path() / "sub"));
    EXPECT_TRUE(fs::is_directory(folder.path() / "sub"));
    EXPECT_FALSE(readSystemFile(folder.path() / "sub").has_value());
}

TEST(SystemFile, AFileOfAnotherUserIsNotTrusted)
{
    TempFolder folder;
    const fs::path path = folder.path() / "HARLOZARNL calibration.dat";
    {
        FilePtr file = openSystemFileForWrite(path, CreateMode::Exclusive);
        write(file, "mine");
    }
    EXPECT_EQ(readOwnedSystemFile(path), "mine");
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(readOwnedSystemFile(path).has_value());
    // The plain read still works, so the refusal above comes from the owner and not from the
    // permissions.
    EXPECT_EQ(readSystemFile(path), "mine");
}

TEST(SystemFile, AFileThatIsThereButNotReadSaysWhy)
{
    TempFolder folder;
    const fs::path mine = folder.path() / "mine.dat";
    {
        FilePtr file = openSystemFileForWrite(mine, CreateMode::Exclusive);
        write(file, "mine");
    }
    fs::create_symlink(mine, folder.path() / "link.dat");
    fs::create_directory(folder.path() / "folder.dat");
    struct Case {
        const char* name;
        std::optional<std::string> content;
        std::string refusal;
    };
    // An absent file gives no content and an empty refusal, which lets a caller tell "not there"
    // from "there but refused".
    const Case cases[] = {
        {"mine.dat", "mine", ""},
        {"absent.dat", std::nullopt, ""},
        {"link.dat", std::nullopt, "the file is a symbolic link, which is not followed"},
        {"folder.dat", std::nullopt, "the file is not a regular file"},
    };
    for (const Case& c : cases) {
        // Starting with old text proves that the call clears the refusal when the file is read or
        // absent.
        std::string refusal = "left from before";
        EXPECT_EQ(readOwnedSystemFile(folder.path() / c.name, refusal), c.content) << c.name;
        EXPECT_EQ(refusal, c.refusal) << c.name;
    }
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_EQ(::chown(mine.c_str(), 65534, 65534), 0);
    std::string refusal;
    EXPECT_FALSE(readOwnedSystemFile(mine, refusal).has_value());
    EXPECT_EQ(refusal, "the file belongs to another user (user id 65534), and a file that another user could have "
                       "put there is not trusted");
}

} // namespace
} // namespace harlo
