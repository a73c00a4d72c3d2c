// Every input file is opened without waiting and must be a regular file.
#include "InputFile.h"
#include "PlantedFifo.h"
#include "SystemFile.h"
#include "TempFolder.h"
#include "WholeFile.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace harlo {
namespace {

using testing::TempFolder;
using Refusal = InputFile::Refusal;

// Gives each test a folder of its own with one of each kind of name: a regular file of 7 bytes, a
// link to it, a folder and a FIFO.
class InputFiles : public ::testing::Test {
protected:
    InputFiles()
    {
        // The unnamed stream is closed at the end of the statement, so the bytes are in the file
        // before anything reads it. Binary mode keeps the line end as written.
        std::ofstream(file("regular.txt"), std::ios::binary) << "seven\r\n";
        fs::create_symlink(file("regular.txt"), file("link.txt"));
        fs::create_directory(file("folder"));
        testing::plantFifo(file("fifo"));
    }

    // Also used by the constructor's body, which works because folder_ is already made by then.
    fs::path file(const char* name) const { return folder_.path() / name; }

private:
    TempFolder folder_;
};

TEST_F(InputFiles, OnlyARegularFileIsOpenAndEveryOtherNameSaysWhy)
{
    struct Case {
        const char* name;
        InputFile::Links links;
        Refusal refusal;
        const char* reason;
    } cases[] = {
        {"regular.txt", InputFile::Links::Follow, Refusal::None, ""},
        {"link.txt", InputFile::Links::Follow, Refusal::None, ""},
        {"link.txt", InputFile::Links::Refuse, Refusal::Link, "it is a symbolic link, which is not followed"},
        {"absent.txt", InputFile::Links::Follow, Refusal::Missing, "No such file or directory"},
        {"folder", InputFile::Links::Follow, Refusal::NotRegular, "it is a folder, not a regular file"},
        {"fifo", InputFile::Links::Follow, Refusal::NotRegular, "it is a FIFO, not a regular file"},
        {"fifo", InputFile::Links::Refuse, Refusal::NotRegular, "it is a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.links == InputFile::Links::Refuse ? ", links refused" : ""));
        // Set up before the open it watches. Opening a FIFO for reading normally blocks until a
        // writer comes, which would hang the program on a planted name.
        testing::FifoWatch watch(file("fifo"));
        InputFile input(file(c.name), c.links);
        EXPECT_EQ(input.refusal(), c.refusal);
        EXPECT_EQ(input.reason(), c.reason);
        // The refusal, the open state and the content must agree: only Refusal::None goes with an
        // open file, and a refused one reads as nullopt, not as empty text.
        EXPECT_EQ(input.isOpen(), c.refusal == Refusal::None);
        EXPECT_EQ(input.readAll(), c.refusal == Refusal::None ? std::optional<std::string>("seven\r\n") : std::nullopt);
        EXPECT_FALSE(watch.readerWaited()) << "the open waited for a writer";
    }
}

TEST_F(InputFiles, ADeviceIsNoFileToRead)
{
    InputFile input("/dev/null");
    EXPECT_EQ(input.refusal(), Refusal::NotRegular);
    EXPECT_EQ(input.reason(), "it is a device, not a regular file");
}

TEST_F(InputFiles, AnOpenFileReadsAsAnyOtherAndTellsItsSize)
{
    InputFile input(file("regular.txt"));
    ASSERT_TRUE(input.isOpen());
    EXPECT_EQ(input.size(), 7u);
    EXPECT_EQ(::fcntl(input.descriptor(), F_GETFL) & O_NONBLOCK, 0) << "reads wait for the disk as usual";
    EXPECT_NE(::fcntl(input.descriptor(), F_GETFD) & FD_CLOEXEC, 0) << "a started program inherits nothing";
    // Hands the descriptor over to the stream, which closes it from then on. The checks that need
    // the descriptor therefore come before this line.
    FilePtr stream = input.stream();
    ASSERT_TRUE(stream);
    EXPECT_FALSE(input.isOpen()) << "the stream owns the descriptor";
    // One byte more than the file holds, and all zero, so the 7 bytes read are still followed by
    // the terminator the comparison needs.
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, stream.get()), 7u);
    EXPECT_STREQ(text, "seven\r\n");
}

TEST_F(InputFiles, AFileThatCannotBeOpenedGivesTheSystemsReason)
{
    // Permission bits do not stop root, so the open below would succeed and there would be no
    // refusal to check.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    // The file still exists, so this is Unopened and not Missing. Removing it later needs rights
    // on the folder only, so the bits need not be restored.
    fs::permissions(file("regular.txt"), fs::perms::none);
    InputFile input(file("regular.txt"));
    EXPECT_EQ(input.refusal(), Refusal::Unopened);
    EXPECT_EQ(input.reason(), "Permission denied");
}

// The readers of whole files and of the system folder take the same way.
TEST_F(InputFiles, TheReadersOfWholeFilesRefuseAFifoAtOnce)
{
    std::string whyNot;
    std::string refusal;
    // One watch spans all four readers, so a wait in any of them shows.
    testing::FifoWatch watch(file("fifo"));
    EXPECT_EQ(readWholeFile(file("fifo"), &whyNot), std::nullopt);
    EXPECT_EQ(readSystemFile(file("fifo")), std::nullopt);
    EXPECT_FALSE(openSystemFileForRead(file("fifo")));
    EXPECT_EQ(readOwnedSystemFile(file("fifo"), refusal), std::nullopt);
    EXPECT_FALSE(watch.readerWaited()) << "a reader waited for a writer";
    // The two texts differ on purpose of the check: readWholeFile passes on the wording of
    // InputFile, while readOwnedSystemFile has its own.
    EXPECT_EQ(whyNot, "it is a FIFO, not a regular file");
    EXPECT_EQ(refusal, "the file is not a regular file");
}

// Looked at without being opened, in the readers' words: for a file whose
// locks this process may hold, which a close would drop.
TEST_F(InputFiles, WhatANameHoldsInPlaceOfARegularFileIsToldWithoutOpeningIt)
{
    // A link is judged by what it leads to: this one is reported as a FIFO, while link.txt, which
    // leads to a regular file, gives no reason.
    fs::create_symlink(file("fifo"), file("link-to-fifo"));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"regular.txt", ""},
        {"link.txt", ""},
        {"absent.txt", ""},
        {"folder", "it is a folder, not a regular file"},
        {"fifo", "it is a FIFO, not a regular file"},
        {"link-to-fifo", "it is a FIFO, not a regular file"},
    };
    // An absent name also gives an empty reason, as nothing stands in the file's place. An empty
    // answer therefore does not mean that the file exists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FifoWatch watch(file("fifo"), std::chrono::milliseconds(0));
        EXPECT_EQ(notRegularFileReason(file(c.name)), c.reason);
        EXPECT_FALSE(watch.readerWaited()) << "the FIFO was opened";
    }
    EXPECT_EQ(notRegularFileReason("/dev/null"), "it is a device, not a regular file");
}

} // namespace
} // namespace harlo
