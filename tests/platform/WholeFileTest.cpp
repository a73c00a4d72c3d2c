// Files written whole and read whole: a failure says the system's reason.
#include "AtomicFile.h"
#include "TempFolder.h"
#include "WholeFile.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace harlo {
namespace {

using testing::TempFolder;

TEST(AtomicFile, AFailedWriteSaysTheSystemsReasonAndLeavesTheOldFile)
{
    TempFolder folder;
    const fs::path kept = folder.path() / "R-000001.docx";
    std::ofstream(kept) << "old";
    // Takes the place of the real writer. It sets errno before it returns false, because the
    // message is expected to carry the system's text for that error.
    const auto diskFull = [](int, std::string_view) {
        errno = ENOSPC;
        return false;
    };
    struct Case {
        const char* what;
        fs::path file;
        AtomicFile::Writer writer;
        const char* reason;
    } cases[] = {
        {"a folder that is not there", folder.path() / "missing" / "R-000001.docx", AtomicFile::writeAll,
         "No such file or directory"},
        {"a full disk", kept, diskFull, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The returned text is the whole error message, built from the full path and the reason.
        EXPECT_EQ(AtomicFile::write(c.file, "new", c.writer),
                  "The file " + c.file.string() + " cannot be written: " + c.reason + ".");
    }
    // The failed write had "new" to store, so "old" shows that the target was not touched.
    EXPECT_EQ(readWholeFile(kept), "old");
    // The one entry is R-000001.docx. A leftover temporary file, or a "missing" folder created on
    // the way, would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST(WholeFile, AFileThatCannotBeReadSaysWhy)
{
    TempFolder folder;
    std::string whyNot;
    // An absent file gives nullopt, which differs from the empty string of an empty file.
    EXPECT_EQ(readWholeFile(folder.path() / "none.txt", &whyNot), std::nullopt);
    EXPECT_EQ(whyNot, "No such file or directory");
    std::ofstream(folder.path() / "some.txt") << "text";
    EXPECT_EQ(readWholeFile(folder.path() / "some.txt", &whyNot), "text");
}

} // namespace
} // namespace harlo
