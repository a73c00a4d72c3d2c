/*
 * Opens test databases through SqliteTestDatabase and checks what it leaves in the shared state. A
 * successful open sets state.TestDb, which a Recordset then works on; a refused one leaves it null
 * and fills the error text.
 */
#include "Database.h"
#include "FrameFixture.h"
#include "Recordset.h"
#include "SqliteTestDatabase.h"

namespace harlo {
namespace {

using testing::FrameFixture;

class TestDatabaseFile : public FrameFixture {};

TEST_F(TestDatabaseFile, OpensForTheRunAndGivesTheLastTestNumber)
{
    std::filesystem::create_directories(path("lab"));
    SqliteTestDatabase database(state);
    std::string error;
    ASSERT_TRUE(database.open(path("lab/test_summary.db"), error)) << error;
    ASSERT_NE(state.TestDb, nullptr);
    // A new database has no tests, which is told apart from a test number by an empty optional.
    EXPECT_EQ(database.lastTestNumber(), std::nullopt);

    db::Recordset tests(*state.TestDb, db::Source::TestSummary);
    // 12 is the highest and 9 the last appended, so a query for the maximum would fail.
    for (int number : {7, 12, 9}) {
        tests.addNew();
        tests.setValue(QStringLiteral("test_num"), number);
        tests.update();
    }
    EXPECT_EQ(database.lastTestNumber(), 9) << "the last appended test, not the highest number";
}

// The reason is the engine's: the start-up's message that names the file
// says it once.
TEST_F(TestDatabaseFile, AFileThatIsNoDatabaseIsRefusedWithAReason)
{
    // Two kinds of bad target: a file with foreign content and a folder.
    writeFile(path("lab/test_summary.db"), "this is not a database file, just text that fills a page or so");
    std::filesystem::create_directories(path("lab/folder.db"));
    for (const char* file : {"lab/test_summary.db", "lab/folder.db"}) {
        SqliteTestDatabase database(state);
        std::string error;
        EXPECT_FALSE(database.open(path(file), error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find(file), std::string::npos) << error;
        EXPECT_EQ(error.find("cannot be opened"), std::string::npos) << error;
        EXPECT_EQ(state.TestDb, nullptr);
    }
}

} // namespace
} // namespace harlo
