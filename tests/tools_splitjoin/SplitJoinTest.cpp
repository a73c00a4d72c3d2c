// The split and join tool driven through its window, offscreen, with
// scripted file dialogs.

#include "FileSizeLimit.h"
#include "Paths.h"
#include "PieceFiles.h"
#include "ProgressClocks.h"
#include "ProgramEnd.h"
#include "Prompt.h"
#include "TempFolder.h"
#include "WholeFile.h"
#include "frmReridUred.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace harlo {
namespace {

namespace fs = std::filesystem;
using testing::InstalledClock;
using testing::JumpingClock;
using testing::ScopedEnv;
using testing::TempFolder;

// The low 8 bits of each mt19937 value become one byte. The standard fixes that generator's
// sequence, so the same size and seed give the same bytes on every run, and a failing case can be
// repeated. Size 0 gives an empty string.
std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Each test gets its own temporary program folder, a scripted prompt and a real window. The
// helpers queue the operator's answers, click a button, and leave the results to be read from the
// prompt's records and from the data files folder. Some tests call PieceFiles directly instead, to
// choose a size in bytes or to watch the progress texts.
class SplitJoin : public ::testing::Test {
protected:
    // Runs after the members are constructed, so the two environment variables already point below
    // the temporary folder when the program folder is prepared.
    void SetUp() override
    {
        Paths::prepareProgramFolder();
        auto scripted = std::make_unique<ScriptedPrompt>();
        // The raw pointer has to be taken before the move: afterwards Prompt owns the object, and
        // the fixture merely watches it to queue answers and read records.
        prompt = scripted.get();
        Prompt::install(std::move(scripted));
        // With this handler the end of the program arrives in the test as a ProgramEndRequested
        // exception, which can be caught and asked for its exit code.
        ProgramEnd::install(throwProgramEndRequested);
        window.show();
    }
    // Runs before the members are destroyed, so the test's handlers are gone while the window
    // still exists.
    void TearDown() override
    {
        ProgramEnd::install(nullptr);
        Prompt::install(nullptr);
    }

    // Builds the path and creates nothing, so it also serves for targets that must not exist yet.
    fs::path file(const std::string& name) const { return Paths::inProgram(Paths::DataFilesFolder) / name; }

    void write(const fs::path& path, const std::string& bytes) const
    {
        // The stream is a temporary that dies at the end of this statement, so the file is flushed
        // and closed when write() returns. An existing file is truncated first.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The file's pieces and whatever else the folder holds, by name.
    std::set<std::string> folderContents() const
    {
        // A set makes the comparison independent of the order in which the directory is read.
        // Links and folders count too, by their own names, and so does a link that leads nowhere.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Paths::inProgram(Paths::DataFilesFolder)))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Tells the two helpers whether the click should bring up a message, which then needs an Ok in
    // the script.
    enum class Message { None, Expected };

    // The answers are queued before the click, because the dialog and the message come up while
    // click() runs. When it returns, the split is over and its results can be checked at once. The
    // size is passed as text, so that a test can also type something that is no number.
    void breakFile(const fs::path& path, const QString& kilobytes, Message message = Message::Expected)
    {
        if (message == Message::Expected)
            prompt->answer(PromptAnswer::Ok);
        window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(kilobytes);
        prompt->answerFile(QString::fromStdString(path.string()));
        window.findChild<QPushButton*>(QStringLiteral("cmdBreak"))->click();
    }

    // Takes the path of piece 1, as the operator would pick it; the target is that name without
    // the number, so backup.zip1 is glued to backup.zip.
    void glue(const fs::path& firstPiece, Message message = Message::Expected)
    {
        if (message == Message::Expected)
            prompt->answer(PromptAnswer::Ok);
        prompt->answerFile(QString::fromStdString(firstPiece.string()));
        window.findChild<QPushButton*>(QStringLiteral("cmdGlue"))->click();
    }

    // File dialogs are recorded as well. After a run without a message this is therefore the text
    // of the dialog, not an empty string; the latter comes back when nothing has been recorded.
    std::string lastMessage() const
    {
        return prompt->records().empty() ? std::string() : prompt->records().back().text.toStdString();
    }

    // Checked after successes as well as refusals, since either way out must give both buttons
    // back to the operator.
    bool buttonsEnabled()
    {
        return window.findChild<QPushButton*>(QStringLiteral("cmdBreak"))->isEnabled() &&
               window.findChild<QPushButton*>(QStringLiteral("cmdGlue"))->isEnabled();
    }

    // The order of these members matters. The folder comes first because the two variables are
    // built from its path, and the window comes last so that it is constructed with both of them
    // set. Destruction runs the other way round, so the folder outlives the window.
    TempFolder folder;
    ScopedEnv home{"HARLO_HOME", (folder.path() / "home").string()};
    ScopedEnv system{"HARLO_SYSTEM_DIR", (folder.path() / "system").string()};
    ScriptedPrompt* prompt = nullptr;
    frmReridUred window;
};

// A KB is 1000 bytes here. The number of pieces is the size divided by the piece size, rounded
// down, plus one: 2500 bytes at 1 KB give 2 + 1 pieces, and 2000 bytes give 2 + 1 as well, the
// last one empty.
TEST_F(SplitJoin, PiecesOfASplitAndTheBytesOfTheirJoin)
{
    struct Case {
        std::size_t bytes;
        int32_t kilobytes;
        // The expected sizes in order, piece 1 first. For 3000123 bytes at 800 KB, three full
        // pieces take 2400000 and leave 600123.
        std::vector<std::size_t> pieces;
    };
    const Case cases[] = {
        {2500, 1, {1000, 1000, 500}},
        {2000, 1, {1000, 1000, 0}}, // an empty third piece, as always
        {0, 1, {0}},
        {1, 1, {1}},
        {3'000'123, 800, {800'000, 800'000, 800'000, 600'123}},
    };
    // Serves twice, as the seed of the content and as the number in the file name. The files of
    // earlier cases stay in the folder, so each case needs a name of its own.
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const fs::path source = file("backup" + std::to_string(seed) + ".zip");
        const std::string bytes = randomBytes(c.bytes, seed++);
        write(source, bytes);
        breakFile(source, QString::number(c.kilobytes), Message::None);
        // One record is the file dialog. The count holds in each round because the prompt is
        // replaced at the end of the loop.
        EXPECT_TRUE(prompt->records().size() == 1) << "the dialog, and no message: " << lastMessage();
        for (std::size_t k = 0; k < c.pieces.size(); ++k)
            EXPECT_EQ(fs::file_size(PieceFiles::piece(source, int32_t(k + 1))), c.pieces[k]) << k + 1;
        // The piece after the last expected one must be absent, or a join would take it in.
        EXPECT_FALSE(fs::exists(PieceFiles::piece(source, int32_t(c.pieces.size() + 1))));
        EXPECT_TRUE(buttonsEnabled());

        // The source has to leave its name, since a join whose target exists ends the program. The
        // suffix is added to a copy of the path, so source still holds the old name for the join.
        fs::rename(source, fs::path(source) += ".kept");
        glue(PieceFiles::piece(source, 1), Message::None);
        EXPECT_EQ(readWholeFile(source), bytes) << "the join gives the source's bytes back";
        // A new prompt starts with no records, which the count of one in the next round relies on.
        // The pointer is cleared first, so that it does not refer to the old object while that is
        // being replaced.
        prompt = nullptr;
        auto scripted = std::make_unique<ScriptedPrompt>();
        prompt = scripted.get();
        Prompt::install(std::move(scripted));
    }
}

// The label is renewed by time, a few times a second, not every 10 KB: it
// then shows the last 10 KB step reached. A 2.5 MB file in pieces of
// 1200 KB is copied in blocks of 1 MiB: 1048576 and 151424 bytes a piece.
// Where the kernel cannot copy between two files (here a memory file system
// and the disk), the bytes go through the program: a source and a piece
// linked to files of /dev/shm.
TEST_F(SplitJoin, FilesOnAnotherFileSystemAreCopiedAsWell)
{
    if (!fs::is_directory("/dev/shm"))
        GTEST_SKIP() << "no memory file system at /dev/shm";
    // A local object, so the folder in shared memory goes away at the end of the test, apart from
    // the fixture's own folder.
    const TempFolder elsewhere(fs::path("/dev/shm"));
    const std::string bytes = randomBytes(2'500'000, 9);
    write(elsewhere.path() / "backup.zip", bytes);
    const fs::path source = file("backup.zip");
    // The split reads through this link, while the pieces are named after the link and so land
    // beside it in the data files folder. That puts the source on one file system and the pieces
    // on the other.
    fs::create_symlink(elsewhere.path() / "backup.zip", source);
    // No value means success; a failure would come back as its message.
    EXPECT_EQ(PieceFiles::split(source, 1'000'000, [](const std::string&) {}), std::nullopt);
    EXPECT_EQ(fs::file_size(PieceFiles::piece(source, 3)), 500'000u);

    // Removes the link and not the file behind it, which frees the name for the join's target.
    fs::remove(source);
    // Piece 2 moves to the memory file system and is replaced by a link, while pieces 1 and 3
    // stay. One join thus reads pieces from both file systems.
    fs::copy_file(PieceFiles::piece(source, 2), elsewhere.path() / "backup.zip2");
    fs::remove(PieceFiles::piece(source, 2));
    fs::create_symlink(elsewhere.path() / "backup.zip2", PieceFiles::piece(source, 2));
    EXPECT_EQ(PieceFiles::join(source, [](const std::string&) {}), std::nullopt);
    EXPECT_EQ(readWholeFile(source), bytes);
}

// 2500000 bytes at 1200000 give pieces of 1200000, 1200000 and 100000 bytes. A step reached
// exactly is not shown yet: 1048576 bytes show 1040KB, but 1200000 show 1190KB and 100000 show
// 90KB.
TEST_F(SplitJoin, TheLabelCountsKilobytesOfEachPieceAsTimeGoesBy)
{
    const fs::path source = file("large.zip");
    write(source, randomBytes(2'500'000, 7));
    JumpingClock jumping;
    // Nothing advances this clock, so no interval ever passes. The first block's text and the
    // final one are still expected.
    VirtualClock still(1000);
    struct Case {
        const char* clock;
        // A reference, so that the case uses the clock declared above and makes no copy of it.
        Clock& installed;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"an interval at every block", jumping,
         {"Zip1@1040KB", "Zip1@1190KB", "Zip2@1040KB", "Zip2@1190KB", "Zip3@90KB"}},
        {"no time at all", still, {"Zip1@1040KB", "Zip3@90KB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        // Lives for one round, so the next case starts with its own clock.
        const InstalledClock installed(c.installed);
        std::vector<std::string> labels;
        EXPECT_EQ(PieceFiles::split(source, 1'200'000, [&](const std::string& text) { labels.push_back(text); }),
                  std::nullopt);
        EXPECT_EQ(labels, c.labels);
        // The pieces must go before the next round, because a split refuses piece names that are
        // taken.
        for (int k = 1; k <= 3; ++k)
            fs::remove(PieceFiles::piece(source, k));
    }

    // Stays installed to the end of the test, so the split through the window and the join below
    // both run without time passing.
    const InstalledClock installed(still);
    breakFile(source, QStringLiteral("1200"), Message::None);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblmsg"))->text(), QStringLiteral("Zip3@90KB"))
        << "the label keeps its last text";
    fs::rename(source, fs::path(source) += ".kept");
    std::vector<std::string> labels;
    // Joins the pieces that the window has just made. The join numbers and counts them as the
    // split does, hence the same two texts.
    EXPECT_EQ(PieceFiles::join(source, [&](const std::string& text) { labels.push_back(text); }), std::nullopt);
    EXPECT_EQ(labels, (std::vector<std::string>{"Zip1@1040KB", "Zip3@90KB"}));
}

TEST_F(SplitJoin, RefusalsLeaveNoPieceBehind)
{
    const fs::path source = file("backup.zip");
    write(source, randomBytes(2500, 3));
    // 2147483 KB is the largest size whose bytes fit into 32 bits with a sign: 2147483000 is below
    // 2147483647, while 2147484 KB would be 2147484000.
    for (const char* size : {"0", "-1", "x", "1.5", "2147484", ""}) {
        breakFile(source, QString::fromLatin1(size));
        EXPECT_EQ(lastMessage(), "Max file size must be a whole number of KB from 1 to 2147483.") << size;
        EXPECT_EQ(folderContents(), std::set<std::string>{"backup.zip"}) << size;
    }

    // Pieces of an earlier split with more pieces would be glued on.
    write(PieceFiles::piece(source, 4), "old");
    // 2500 bytes at 1 KB make pieces 1 to 3, so the old piece 4 would follow directly on the new
    // last one.
    breakFile(source, QStringLiteral("1"));
    EXPECT_EQ(lastMessage(), PieceFiles::piece(source, 4).string() +
                                 " is left from an earlier split.  Please remove the old pieces before breaking the "
                                 "file again.");
    EXPECT_EQ(folderContents(), (std::set<std::string>{"backup.zip", "backup.zip4"}));

    // More than 32767 pieces: 32767000 bytes in pieces of 1 KB take 32767
    // full pieces and an empty one.
    fs::remove(PieceFiles::piece(source, 4));
    const fs::path huge = file("huge.zip");
    {
        std::ofstream out(huge, std::ios::binary);
        // Seeking to the last byte and writing just that one gives the full length without
        // producing 32 MB of data. The block closes the stream, so the size is settled before the
        // split looks at it.
        out.seekp(32'767'000 - 1);
        out.put('\0');
    }
    const auto tooMany = PieceFiles::split(huge, 1000, [](const std::string&) {});
    ASSERT_TRUE(tooMany.has_value());
    // 32767000 / 1000 = 32767 full pieces, plus the empty one, makes 32768, one above the limit.
    EXPECT_NE(tooMany->find("32768 pieces"), std::string::npos) << *tooMany;
    EXPECT_EQ(folderContents(), (std::set<std::string>{"backup.zip", "huge.zip"}));
    EXPECT_TRUE(buttonsEnabled());
}

// A piece name taken in any form refuses the split before a byte is
// written, naming the name: a link is never followed, another file never
// written over, and a piece above the new ones would be glued on later.
// 2500 bytes in pieces of 1 KB make pieces 1 to 3.
TEST_F(SplitJoin, ASplitWritesOverNothingAndFollowsNoLink)
{
    const fs::path source = file("backup.zip");
    // Lies outside the data files folder, so it does not appear in folderContents().
    const fs::path victim = folder.path() / "victim.txt";
    struct Case {
        const char* name;
        int piece;
        // Occupies the given piece name in the way the case describes.
        std::function<void(const fs::path&)> arrange;
        // The part of the message after the path of the taken name.
        std::string message;
    };
    const std::string exists = " exists.  Please rename it before breaking the file.";
    const Case cases[] = {
        {"a link to another file", 1, [&](const fs::path& p) { fs::create_symlink(victim, p); }, exists},
        {"a link to nothing", 2, [&](const fs::path& p) { fs::create_symlink(folder.path() / "nothing", p); }, exists},
        {"another file", 3, [&](const fs::path& p) { write(p, "someone else's"); }, exists},
        {"a folder", 1, [](const fs::path& p) { fs::create_directory(p); }, exists},
        {"a piece above the next", 5, [&](const fs::path& p) { write(p, "old"); },
         " is left from an earlier split.  Please remove the old pieces before breaking the file again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(source, randomBytes(2500, 4));
        write(victim, "kept");
        const fs::path taken = PieceFiles::piece(source, c.piece);
        c.arrange(taken);
        breakFile(source, QStringLiteral("1"));
        EXPECT_EQ(lastMessage(), taken.string() + c.message);
        // The taken name is the sole addition, even where it is piece 3: pieces 1 and 2 were not
        // begun, so the names are checked before the copying starts.
        EXPECT_EQ(folderContents(), (std::set<std::string>{"backup.zip", taken.filename().string()}));
        EXPECT_EQ(readWholeFile(victim), "kept");
        // Opening piece 2 for writing through its link would have created this file.
        EXPECT_FALSE(fs::exists(folder.path() / "nothing"));
        // Works for each arrangement: a link is removed itself, without its target, and the folder
        // is empty.
        fs::remove(taken);
    }
}

// A name taken by another program while the split runs is not written
// over either: the split fails and removes only the pieces it made.
TEST_F(SplitJoin, AFailedSplitRemovesThePiecesItWroteAndNoOther)
{
    const fs::path source = file("backup.zip");
    write(source, randomBytes(2500, 4));
    {
        // With an interval passing at every block the callback is called during piece 1, after the
        // check of the names and before piece 2 is created.
        JumpingClock jumping;
        const InstalledClock installed(jumping);
        const auto failure = PieceFiles::split(source, 1000, [&](const std::string&) {
            // Takes the name once; later calls find it there and leave the content alone.
            if (!fs::exists(PieceFiles::piece(source, 2)))
                write(PieceFiles::piece(source, 2), "someone else's");
        });
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(*failure, "Breaking " + source.string() + " failed: " + PieceFiles::piece(source, 2).string() +
                                " cannot be created: File exists");
        // Piece 1 was complete and is removed again, while the foreign backup.zip2 stays although
        // it bears a piece's name.
        EXPECT_EQ(folderContents(), (std::set<std::string>{"backup.zip", "backup.zip2"}));
        EXPECT_EQ(readWholeFile(PieceFiles::piece(source, 2)), "someone else's");
    }

    fs::remove(PieceFiles::piece(source, 2));
    {
        testing::FileSizeLimit limit(500); // the disk fills within piece 1
        breakFile(source, QStringLiteral("1"));
    }
    // What follows the prefix is the reason for the failed write, so just the beginning is
    // compared.
    EXPECT_TRUE(lastMessage().starts_with("Breaking " + source.string() + " failed: ")) << lastMessage();
    EXPECT_EQ(folderContents(), std::set<std::string>{"backup.zip"});
}

// Nothing to break or glue, or a target that is a link: a message, and
// nothing is written.
TEST_F(SplitJoin, NothingToCopyIsToldAndWritesNothing)
{
    const fs::path zip = file("backup.zip");
    const fs::path elsewhere = folder.path() / "elsewhere.zip";
    struct Case {
        const char* name;
        // Puts the files in place; act then clicks the button. The two are separate so that an
        // expected exception can come from the click alone.
        std::function<void()> arrange;
        std::function<void()> act;
        std::string message;
        std::set<std::string> contents;
        bool programEnds = false;
    };
    const auto breakIt = [&] { breakFile(zip, QStringLiteral("1")); };
    const auto glueIt = [&] { glue(PieceFiles::piece(zip, 1)); };
    // A plain open of a FIFO for reading waits for a writer, so the kind of file must be settled
    // before it is opened, or the test would hang. The link case has to stay last: the direct join
    // after the loop uses the link and the piece it leaves.
    const Case cases[] = {
        {"breaking a missing file", [] {}, breakIt, zip.string() + " does not exist.", {}},
        {"breaking a folder", [&] { fs::create_directory(zip); }, breakIt, zip.string() + " is not a file.",
         {"backup.zip"}},
        {"breaking a FIFO", [&] { ::mkfifo(zip.c_str(), 0600); }, breakIt, zip.string() + " is not a file.",
         {"backup.zip"}},
        {"gluing without pieces", [] {}, glueIt, PieceFiles::piece(zip, 1).string() + " is missing.", {}},
        {"gluing a folder as a piece",
         [&] {
             // A good piece 1 lets the check get as far as piece 2.
             write(PieceFiles::piece(zip, 1), "piece");
             fs::create_directory(PieceFiles::piece(zip, 2));
         },
         glueIt, PieceFiles::piece(zip, 2).string() + " is not a file.", {"backup.zip1", "backup.zip2"}},
        {"gluing onto a link to nothing",
         [&] {
             write(PieceFiles::piece(zip, 1), "piece");
             // The link leads nowhere, so fs::exists(zip) would be false. The refusal therefore
             // depends on looking at the name itself.
             fs::create_symlink(elsewhere, zip);
         },
         glueIt, zip.string() + " exists.  Please rename it before gluing.", {"backup.zip", "backup.zip1"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, whatever kind of entry the one before it left.
        fs::remove_all(Paths::inProgram(Paths::DataFilesFolder));
        fs::create_directory(Paths::inProgram(Paths::DataFilesFolder));
        c.arrange();
        if (c.programEnds)
            EXPECT_THROW(c.act(), ProgramEndRequested);
        else
            c.act();
        // The message is recorded before the program ends, so it can be read after the exception
        // too.
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(folderContents(), c.contents);
        EXPECT_FALSE(fs::exists(elsewhere));
    }
    // The join itself, asked past the window, makes no target through a
    // link either.
    EXPECT_TRUE(PieceFiles::join(zip, [](const std::string&) {}).has_value());
    EXPECT_FALSE(fs::exists(elsewhere));
}

TEST_F(SplitJoin, AJoinStopsAtItsFirstErrorAndRemovesTheTarget)
{
    const fs::path target = file("backup.zip");
    write(PieceFiles::piece(target, 1), randomBytes(1000, 5));
    write(PieceFiles::piece(target, 2), randomBytes(1000, 6));
    {
        // The pieces hold 2000 bytes together: piece 1 fits below 1500, and the limit is met
        // within piece 2. The target is thus partly written when the error comes.
        testing::FileSizeLimit limit(1500);
        glue(PieceFiles::piece(target, 1));
    }
    EXPECT_TRUE(lastMessage().starts_with("Gluing " + target.string() + " failed: ")) << lastMessage();
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(buttonsEnabled());
}

// The search does not stop at the first missing number. Piece 4 shows that the set goes on, so
// pieces 1 and 2 are not taken for a complete one.
TEST_F(SplitJoin, AGapRefusesTheJoinBeforeAnythingIsWritten)
{
    const fs::path target = file("backup.zip");
    for (int k : {1, 2, 4})
        write(PieceFiles::piece(target, k), "piece");
    glue(PieceFiles::piece(target, 1));
    EXPECT_EQ(lastMessage(), PieceFiles::piece(target, 3).string() + " is missing.");
    EXPECT_FALSE(fs::exists(target));
}

// Every piece of a split is full size but the last: a shorter piece with
// another after it shows a damaged set, which is refused before anything is
// written, naming the short piece and the one after it. The sets are the
// splits of 300000 bytes (50 full pieces and an empty 51st) and of 40000
// bytes (6 full pieces and piece 7 of 4000) at 6 KB, damaged afterwards.
TEST_F(SplitJoin, AShortPieceFollowedByAnotherRefusesTheJoin)
{
    struct Case {
        const char* name;
        std::size_t bytes;
        std::function<void(const fs::path&)> damage;
        // The first piece smaller than the largest one although another follows it.
        int shortPiece;
        std::size_t shortBytes;
        // The first piece of the largest size, which the message names as the measure. With a
        // stray piece 8 of 7000 bytes that is piece 8, and then piece 1 with its 6000 already
        // counts as short.
        int fullPiece;
        std::size_t fullBytes;
    };
    const auto cut = [](int k, std::size_t bytes) {
        // Captures by value, because the returned function is called long after cut() has
        // returned.
        return [=](const fs::path& zip) { fs::resize_file(PieceFiles::piece(zip, k), bytes); };
    };
    const auto stray = [&](int k, std::size_t bytes) {
        return [=, this](const fs::path& zip) { write(PieceFiles::piece(zip, k), randomBytes(bytes, 11)); };
    };
    const Case cases[] = {
        {"piece 25 of 51 cut", 300'000, cut(25, 5000), 25, 5000, 1, 6000},
        {"piece 1 cut", 300'000, cut(1, 1), 1, 1, 2, 6000},
        {"piece 50 emptied before the empty 51st", 300'000, cut(50, 0), 50, 0, 1, 6000},
        {"a stray piece 8 after the short 7th", 40'000, stray(8, 6000), 7, 4000, 1, 6000},
        {"a stray piece 8 larger than the full ones", 40'000, stray(8, 7000), 1, 6000, 8, 7000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Paths::inProgram(Paths::DataFilesFolder));
        fs::create_directory(Paths::inProgram(Paths::DataFilesFolder));
        const fs::path zip = file("many.zip");
        write(zip, randomBytes(c.bytes, 10));
        breakFile(zip, QStringLiteral("6"), Message::None);
        // Frees the target's name; with the source still there, the join would end the program
        // instead of looking at the pieces.
        fs::remove(zip);
        c.damage(zip);
        // Taken after the damage, so that the comparison below sees only what the join itself
        // might change.
        const std::set<std::string> pieces = folderContents();
        glue(PieceFiles::piece(zip, 1));
        EXPECT_EQ(lastMessage(), PieceFiles::piece(zip, c.shortPiece).string() + " is short, " +
                                     std::to_string(c.shortBytes) + " bytes where many.zip" +
                                     std::to_string(c.fullPiece) + " holds " + std::to_string(c.fullBytes) +
                                     ", and " + PieceFiles::piece(zip, c.shortPiece + 1).string() +
                                     " follows it: only the last piece of a split is short.");
        EXPECT_FALSE(fs::exists(zip)) << "the join wrote the target";
        EXPECT_EQ(folderContents(), pieces);
        EXPECT_TRUE(buttonsEnabled());
    }
}

// The join is not done: the program ends as failed.
TEST_F(SplitJoin, AnExistingTargetEndsTheProgram)
{
    const fs::path target = file("backup.zip");
    write(target, "kept");
    write(PieceFiles::piece(target, 1), "piece");
    // Catches by hand instead of using EXPECT_THROW, because the exit code is checked too.
    try {
        glue(PieceFiles::piece(target, 1));
        ADD_FAILURE() << "the program did not end";
    } catch (const ProgramEndRequested& end) {
        EXPECT_EQ(end.exitCode(), ExitFailed);
    }
    EXPECT_EQ(lastMessage(), target.string() + " exists.  Please rename it before gluing.");
    EXPECT_EQ(readWholeFile(target), "kept");
}

TEST_F(SplitJoin, ACancelledDialogOnlyEnablesTheButtons)
{
    prompt->answerFile(QString());
    window.findChild<QPushButton*>(QStringLiteral("cmdBreak"))->click();
    prompt->answerFile(QString());
    window.findChild<QPushButton*>(QStringLiteral("cmdGlue"))->click();
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_TRUE(folderContents().empty());
    // One dialog for each click and no message.
    EXPECT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].title, QStringLiteral("Select a file to break"));
    EXPECT_EQ(prompt->records()[0].text.toStdString(), Paths::inProgram(Paths::DataFilesFolder).string());
}

TEST_F(SplitJoin, Screenshot)
{
    const fs::path source = file("backup.zip");
    write(source, randomBytes(25'000, 8));
    // 25000 bytes at 20 KB give pieces of 20000 and 5000 bytes. The picture is taken after the
    // split, so the label shows its last text.
    breakFile(source, QStringLiteral("20"), Message::None);
    // The macro is a string literal that is joined to the file name at compile time. Its folder
    // must exist already, since saving a pixmap creates none; save() then returns false and the
    // test fails with the path.
    const QString path = QStringLiteral(HARLO_SPLITJOIN_TEST_PICTURES "/frmReridUred.png");
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
}

} // namespace
} // namespace harlo
