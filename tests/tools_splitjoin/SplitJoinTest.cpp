// The split and join tool driven through its window, offscreen, with
// scripted file dialogs.

#include "FileSizeLimit.h"
#include "Paths.h"
#include "PieceFiles.h"
#include "ProgramEnd.h"
#include "Prompt.h"
#include "TempFolder.h"
#include "WholeFile.h"
#include "frmReridUred.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace harlo {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempFolder;

std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

class SplitJoin : public ::testing::Test {
protected:
    void SetUp() override
    {
        Paths::prepareProgramFolder();
        auto scripted = std::make_unique<ScriptedPrompt>();
        prompt = scripted.get();
        Prompt::install(std::move(scripted));
        ProgramEnd::install(throwProgramEndRequested);
        window.show();
    }
    void TearDown() override
    {
        ProgramEnd::install(nullptr);
        Prompt::install(nullptr);
    }

    fs::path file(const std::string& name) const { return Paths::inProgram(Paths::DataFilesFolder) / name; }

    void write(const fs::path& path, const std::string& bytes) const
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The file's pieces and whatever else the folder holds, by name.
    std::set<std::string> folderContents() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Paths::inProgram(Paths::DataFilesFolder)))
            names.insert(entry.path().filename().string());
        return names;
    }

    enum class Message { None, Expected };

    void breakFile(const fs::path& path, const QString& kilobytes, Message message = Message::Expected)
    {
        if (message == Message::Expected)
            prompt->answer(PromptAnswer::Ok);
        window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(kilobytes);
        prompt->answerFile(QString::fromStdString(path.string()));
        window.findChild<QPushButton*>(QStringLiteral("cmdBreak"))->click();
    }

    void glue(const fs::path& firstPiece, Message message = Message::Expected)
    {
        if (message == Message::Expected)
            prompt->answer(PromptAnswer::Ok);
        prompt->answerFile(QString::fromStdString(firstPiece.string()));
        window.findChild<QPushButton*>(QStringLiteral("cmdGlue"))->click();
    }

    std::string lastMessage() const
    {
        return prompt->records().empty() ? std::string() : prompt->records().back().text.toStdString();
    }

    bool buttonsEnabled()
    {
        return window.findChild<QPushButton*>(QStringLiteral("cmdBreak"))->isEnabled() &&
               window.findChild<QPushButton*>(QStringLiteral("cmdGlue"))->isEnabled();
    }

    TempFolder folder;
    ScopedEnv home{"HARLO_HOME", (folder.path() / "home").string()};
    ScopedEnv system{"HARLO_SYSTEM_DIR", (folder.path() / "system").string()};
    ScriptedPrompt* prompt = nullptr;
    frmReridUred window;
};

TEST_F(SplitJoin, PiecesOfASplitAndTheBytesOfTheirJoin)
{
    struct Case {
        std::size_t bytes;
        int32_t kilobytes;
        std::vector<std::size_t> pieces;
    };
    const Case cases[] = {
        {2500, 1, {1000, 1000, 500}},
        {2000, 1, {1000, 1000, 0}}, // an empty third piece, as always
        {0, 1, {0}},
        {1, 1, {1}},
        {3'000'123, 800, {800'000, 800'000, 800'000, 600'123}},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const fs::path source = file("backup" + std::to_string(seed) + ".zip");
        const std::string bytes = randomBytes(c.bytes, seed++);
        write(source, bytes);
        breakFile(source, QString::number(c.kilobytes), Message::None);
        EXPECT_TRUE(prompt->records().size() == 1) << "the dialog, and no message: " << lastMessage();
        for (std::size_t k = 0; k < c.pieces.size(); ++k)
            EXPECT_EQ(fs::file_size(PieceFiles::piece(source, int32_t(k + 1))), c.pieces[k]) << k + 1;
        EXPECT_FALSE(fs::exists(PieceFiles::piece(source, int32_t(c.pieces.size() + 1))));
        EXPECT_TRUE(buttonsEnabled());

        fs::rename(source, fs::path(source) += ".kept");
        glue(PieceFiles::piece(source, 1), Message::None);
        EXPECT_EQ(readWholeFile(source), bytes) << "the join gives the source's bytes back";
        prompt = nullptr;
        auto scripted = std::make_unique<ScriptedPrompt>();
        prompt = scripted.get();
        Prompt::install(std::move(scripted));
    }
}

TEST_F(SplitJoin, TheLabelCountsKilobytesOfEachPiece)
{
    const fs::path source = file("large.zip");
    write(source, randomBytes(45'000, 7));
    std::vector<std::string> labels;
    PieceFiles::split(source, 30'000, [&](const std::string& text) { labels.push_back(text); });
    EXPECT_EQ(labels, (std::vector<std::string>{"Zip1@0KB", "Zip1@10KB", "Zip1@20KB", "Zip2@0KB", "Zip2@10KB"}));
    fs::remove(PieceFiles::piece(source, 1));
    fs::remove(PieceFiles::piece(source, 2));
    breakFile(source, QStringLiteral("30"), Message::None);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblmsg"))->text(), QStringLiteral("Zip2@10KB"))
        << "the label keeps its last text";
}

TEST_F(SplitJoin, RefusalsLeaveNoPieceBehind)
{
    const fs::path source = file("backup.zip");
    write(source, randomBytes(2500, 3));
    for (const char* size : {"0", "-1", "x", "1.5", "2147484", ""}) {
        breakFile(source, QString::fromLatin1(size));
        EXPECT_EQ(lastMessage(), "Max file size must be a whole number of KB from 1 to 2147483.") << size;
        EXPECT_EQ(folderContents(), std::set<std::string>{"backup.zip"}) << size;
    }

    // Pieces of an earlier split with more pieces would be glued on.
    write(PieceFiles::piece(source, 4), "old");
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
        out.seekp(32'767'000 - 1);
        out.put('\0');
    }
    const auto tooMany = PieceFiles::split(huge, 1000, [](const std::string&) {});
    ASSERT_TRUE(tooMany.has_value());
    EXPECT_NE(tooMany->find("32768 pieces"), std::string::npos) << *tooMany;
    EXPECT_EQ(folderContents(), (std::set<std::string>{"backup.zip", "huge.zip"}));
    EXPECT_TRUE(buttonsEnabled());
}

TEST_F(SplitJoin, AFailedSplitRemovesThePiecesItWrote)
{
    const fs::path source = file("backup.zip");
    write(source, randomBytes(2500, 4));
    fs::create_directory(PieceFiles::piece(source, 2)); // piece 2 cannot be created
    breakFile(source, QStringLiteral("1"));
    EXPECT_TRUE(lastMessage().starts_with("Breaking " + source.string() + " failed: ")) << lastMessage();
    EXPECT_EQ(folderContents(), (std::set<std::string>{"backup.zip", "backup.zip2"}));

    fs::remove(PieceFiles::piece(source, 2));
    {
        testing::FileSizeLimit limit(500); // the disk fills within piece 1
        breakFile(source, QStringLiteral("1"));
    }
    EXPECT_TRUE(lastMessage().starts_with("Breaking " + source.string() + " failed: ")) << lastMessage();
    EXPECT_EQ(folderContents(), std::set<std::string>{"backup.zip"});
}

TEST_F(SplitJoin, AJoinStopsAtItsFirstErrorAndRemovesTheTarget)
{
    const fs::path target = file("backup.zip");
    write(PieceFiles::piece(target, 1), randomBytes(1000, 5));
    write(PieceFiles::piece(target, 2), randomBytes(1000, 6));
    {
        testing::FileSizeLimit limit(1500);
        glue(PieceFiles::piece(target, 1));
    }
    EXPECT_TRUE(lastMessage().starts_with("Gluing " + target.string() + " failed: ")) << lastMessage();
    EXPECT_FALSE(fs::exists(target));

    fs::remove(PieceFiles::piece(target, 2));
    fs::create_directory(PieceFiles::piece(target, 2)); // a piece that cannot be read
    glue(PieceFiles::piece(target, 1));
    EXPECT_TRUE(lastMessage().starts_with("Gluing " + target.string() + " failed: ")) << lastMessage();
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(buttonsEnabled());
}

TEST_F(SplitJoin, AGapRefusesTheJoinBeforeAnythingIsWritten)
{
    const fs::path target = file("backup.zip");
    for (int k : {1, 2, 4})
        write(PieceFiles::piece(target, k), "piece");
    glue(PieceFiles::piece(target, 1));
    EXPECT_EQ(lastMessage(), PieceFiles::piece(target, 3).string() + " is missing.");
    EXPECT_FALSE(fs::exists(target));
}

// The join is not done: the program ends as failed.
TEST_F(SplitJoin, AnExistingTargetEndsTheProgram)
{
    const fs::path target = file("backup.zip");
    write(target, "kept");
    write(PieceFiles::piece(target, 1), "piece");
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
    EXPECT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].title, QStringLiteral("Select a file to break"));
    EXPECT_EQ(prompt->records()[0].text.toStdString(), Paths::inProgram(Paths::DataFilesFolder).string());
}

TEST_F(SplitJoin, Screenshot)
{
    const fs::path source = file("backup.zip");
    write(source, randomBytes(25'000, 8));
    breakFile(source, QStringLiteral("20"), Message::None);
    const QString path = QStringLiteral(HARLO_SPLITJOIN_TEST_PICTURES "/frmReridUred.png");
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
}

} // namespace
} // namespace harlo
