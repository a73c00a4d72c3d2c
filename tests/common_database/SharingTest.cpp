/*
 * Checks how a database file behaves when it is shared, damaged, incomplete or cannot be written.
 * Two Database objects on one file stand for two programs, and what one writes is read back
 * through the other. The failure tests look at the kind, engine code and text of the
 * DatabaseError, and in several cases at what is left in the file afterwards. RawConnection
 * prepares files that Database itself would not leave behind.
 */
#include "DatabaseError.h"
#include "DatabaseFixture.h"
#include "FileSizeLimit.h"
#include "Paths.h"
#include "Recordset.h"

#include <fstream>

namespace harlo::db {
namespace {

using harlo::testing::ScopedEnv;
using testing::DatabaseTest;
using testing::openFailure;
using testing::RawConnection;

// Adds a record with only its number set. The Recordset lives for this call alone, so none stays
// open between the steps of a test.
void appendTest(Database& database, int number)
{
    Recordset tests(database, Source::TestSummary);
    tests.addNew();
    tests.setValue("test_num", number);
    tests.update();
}

// Opens a new Recordset on each call, so it reads the present state and not one loaded earlier. An
// empty table gives 0, which is why the tests number their records from 1.
int lastTestNumber(Database& database)
{
    Recordset tests(database, Source::TestSummary);
    if (tests.eof())
        return 0;
    tests.moveLast();
    return tests.int32("test_num");
}

// Reads in binary so that the comparison is byte for byte.
std::string contentOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Goes both ways: the editor sees a record the main program added, and the main program sees the
// editor's change to it.
TEST_F(DatabaseTest, TwoConnectionsSeeEachOthersWrites)
{
    Database mainProgram(testFile(), DatabaseKind::Test);
    Database editor(testFile(), DatabaseKind::Test);
    appendTest(mainProgram, 1);
    EXPECT_EQ(lastTestNumber(editor), 1);
    {
        Recordset tests(editor, Source::TestSummary);
        tests.moveLast();
        tests.edit();
        tests.setValue("test_num", 2);
        tests.update();
    }
    EXPECT_EQ(lastTestNumber(mainProgram), 2);
}

// The first block ends without commit(), so the end of the Transaction's scope has to undo both
// records. The second commits and has to land both.
TEST_F(DatabaseTest, ATransactionLandsWholeOrNotAtAll)
{
    Database writer(testFile(), DatabaseKind::Test);
    Database reader(testFile(), DatabaseKind::Test);
    {
        Transaction transaction(writer);
        appendTest(writer, 1);
        appendTest(writer, 2);
        EXPECT_EQ(lastTestNumber(reader), 0) << "others read the state before the transaction";
    }
    EXPECT_EQ(lastTestNumber(reader), 0) << "a transaction without commit is undone";
    {
        Transaction transaction(writer);
        appendTest(writer, 3);
        appendTest(writer, 4);
        transaction.commit();
    }
    EXPECT_EQ(lastTestNumber(reader), 4);
    // The last number alone would also be 4 if records 1 and 2 had survived. The count of 2 shows
    // that they are gone.
    EXPECT_EQ(Recordset(reader, Source::TestSummary).recordCount(), 2);
}

TEST_F(DatabaseTest, AFileThatIsNoDatabaseIsRefusedAndLeftAsItIs)
{
    const std::string content = std::string("Standard Jet DB") + std::string(200, '\x01');
    std::ofstream(testFile(), std::ios::binary) << content;
    const std::optional<DatabaseError> error = openFailure(testFile());
    ASSERT_TRUE(error.has_value()) << "opened";
    EXPECT_EQ(error->kind(), DatabaseError::Kind::Open);
    EXPECT_EQ(error->engineCode(), 26) << "SQLITE_NOTADB";
    EXPECT_EQ(error->cause(), QStringLiteral("file is not a database")) << "no reason of the system's";
    EXPECT_TRUE(error->text().contains(QString::fromStdString(testFile().string())));
    EXPECT_EQ(contentOf(testFile()), content);
}

TEST_F(DatabaseTest, AFileInAMissingFolderIsNotCreated)
{
    const std::filesystem::path file = folder() / "no such folder" / "test_summary.db";
    const std::optional<DatabaseError> error = openFailure(file);
    ASSERT_TRUE(error.has_value()) << "opened";
    EXPECT_EQ(error->kind(), DatabaseError::Kind::Open);
    EXPECT_EQ(error->engineCode(), 14) << "SQLITE_CANTOPEN";
    // Looks at the folder and not just the file, so creating the missing folder would fail as
    // well.
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

// The engine says only "disk I/O error" for a write the system refused;
// the system's reason comes with it, in the system's words: here a file
// that may grow no further (a full disk fails the same way).
TEST_F(DatabaseTest, AWriteTheSystemRefusedNamesTheSystemsReason)
{
    Database database(testFile(), DatabaseKind::Test);
    appendTest(database, 1);
    try {
        // Declared inside the try block so that it is destroyed before the handler runs and before
        // the table is read again below.
        const harlo::testing::FileSizeLimit full(0);
        appendTest(database, 2);
        ADD_FAILURE() << "written";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::Engine);
        EXPECT_EQ(error.cause(), QStringLiteral("disk I/O error: File too large"));
        EXPECT_TRUE(error.text().endsWith(QStringLiteral(": disk I/O error: File too large"))) << error.what();
    }
    // The refused record left nothing behind, and the same connection can still read.
    EXPECT_EQ(lastTestNumber(database), 1);
}

TEST_F(DatabaseTest, ATableWhoseFieldsDifferIsRefused)
{
    {
        RawConnection raw(testFile());
        // The real table has test_cat as its second field, so test_class is the first field out of
        // place. The error has to name it along with the table.
        raw.run("CREATE TABLE Setup (setup_num INTEGER, test_class INTEGER)");
    }
    const std::optional<DatabaseError> error = openFailure(testFile());
    ASSERT_TRUE(error.has_value()) << "opened";
    EXPECT_EQ(error->kind(), DatabaseError::Kind::Layout);
    EXPECT_TRUE(error->text().contains("Setup"));
    EXPECT_TRUE(error->text().contains("test_class"));
}

TEST_F(DatabaseTest, AMissingTableIsAddedWithItsSeedRowsAndTheRestIsKept)
{
    {
        Database database(testFile(), DatabaseKind::Test);
        appendTest(database, 7);
    }
    {
        RawConnection raw(testFile());
        // Test_summary_brief is a view and holds no records of its own. Once it is restored it
        // shows the one record kept in Test_summary.
        raw.run("DROP VIEW Test_summary_brief");
        raw.run("DROP TABLE header_footer");
    }
    Database database(testFile(), DatabaseKind::Test);
    EXPECT_EQ(Recordset(database, Source::HeaderFooter).recordCount(), 1);
    EXPECT_EQ(Recordset(database, Source::TestSummaryBrief).recordCount(), 1);
    EXPECT_EQ(lastTestNumber(database), 7);
}

// Only paths are compared, so the backup folder need not exist. HARLO_HOME gives the root when no
// folder is passed, and the part below the root is the same in both cases.
TEST(DatabaseFiles, FollowTheProgramFolderOrTheBackupFolder)
{
    harlo::testing::TempFolder home;
    ScopedEnv harloHome("HARLO_HOME", home.path().string());
    EXPECT_EQ(Database::testDatabaseFile(), home.path() / "database/test_summary.db");
    EXPECT_EQ(Database::calibrationDatabaseFile(), home.path() / "database/calibrate.db");
    EXPECT_EQ(Database::testDatabaseFile("/srv/backup"), "/srv/backup/database/test_summary.db");
    EXPECT_EQ(Database::calibrationDatabaseFile("/srv/backup"), "/srv/backup/database/calibrate.db");
}

} // namespace
} // namespace harlo::db
