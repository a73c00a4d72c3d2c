// The database file is opened by the bytes of its name, and a name the
// engine cannot use is refused, saying which and why, before the engine
// answers with no more than "unable to open database file".
#include "CaseName.h"
#include "DatabaseError.h"
#include "DatabaseFixture.h"
#include "PlantedFifo.h"
#include "Recordset.h"

#include <algorithm>
#include <sqlite3.h>
#include <string>

namespace harlo::db {
namespace {

namespace fs = std::filesystem;
using testing::DatabaseTest;
using testing::openFailure;

void storeAndReadBack(const fs::path& file)
{
    {
        Database database(file, DatabaseKind::Test);
        Recordset tests(database, Source::TestSummary);
        tests.addNew();
        tests.setValue("test_num", 17);
        tests.update();
    }
    Database again(file, DatabaseKind::Test);
    Recordset tests(again, Source::TestSummary);
    ASSERT_FALSE(tests.eof());
    tests.moveLast();
    EXPECT_EQ(tests.int32("test_num"), 17);
}

struct FolderName {
    const char* what;
    std::string name;
};

void PrintTo(const FolderName& c, std::ostream* out) { *out << c.what; }

class DatabaseFolderName : public DatabaseTest, public ::testing::WithParamInterface<FolderName> {};

// The file is made in the folder of exactly that name, and nothing in the
// name is read as anything but the name.
TEST_P(DatabaseFolderName, TheFileIsMadeAndReadThere)
{
    const fs::path parent = folder() / GetParam().name;
    fs::create_directory(parent);
    const fs::path file = parent / "test_summary.db";
    storeAndReadBack(file);
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1)
        << "no file was made under another name";
}

INSTANTIATE_TEST_SUITE_P(
    Names, DatabaseFolderName,
    ::testing::Values(FolderName{"not utf-8", "d\xff"}, FolderName{"latin-1 letters", "caf\xe9 lab"},
                      FolderName{"utf-8 letters", "Messpl\xc3\xa4tze"},
                      FolderName{"query mark", "a?mode=ro"}, FolderName{"hash", "b#c"},
                      FolderName{"escape", "e%41%"}, FolderName{"blanks", " lab 2 "}),
    [](const auto& info) { return harlo::testing::caseName(info.param.what); });

TEST_F(DatabaseTest, ARelativeNameIsTheFileInTheCurrentFolder)
{
    const fs::path current = fs::current_path();
    fs::current_path(folder());
    storeAndReadBack("relative.db");
    fs::current_path(current);
    EXPECT_TRUE(fs::is_regular_file(folder() / "relative.db"));
}

TEST_F(DatabaseTest, ANameThatHoldsNoRegularFileIsRefusedWithoutWaiting)
{
    const fs::path fifo = folder() / "fifo.db";
    ASSERT_TRUE(harlo::testing::plantFifo(fifo));
    fs::create_directory(folder() / "folder.db");
    const struct {
        fs::path file;
        QString cause;
    } cases[] = {
        {fifo, QStringLiteral("it is a FIFO, not a regular file")},
        {folder() / "folder.db", QStringLiteral("it is a folder, not a regular file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        harlo::testing::FifoWatch watch(fifo);
        const std::optional<DatabaseError> error = openFailure(c.file);
        ASSERT_TRUE(error.has_value()) << "opened";
        EXPECT_EQ(error->kind(), DatabaseError::Kind::Open);
        EXPECT_EQ(error->cause(), c.cause);
        EXPECT_EQ(error->text(), QStringLiteral("The database %1 cannot be opened: %2")
                                     .arg(QString::fromStdString(c.file.string()), c.cause));
        EXPECT_FALSE(watch.readerWaited()) << "the open waited for a writer";
    }
}

// A path of exactly `length` bytes under `base`, its folders made, for the
// file `name` (a few letters).
fs::path pathOfLength(const fs::path& base, std::size_t length, const std::string& name)
{
    constexpr std::size_t LongestFolderName = 200;
    const std::size_t needed = length - base.native().size() - 1 - name.size();
    const std::size_t folders = (needed + LongestFolderName) / (LongestFolderName + 1);
    std::string path = base.native();
    std::size_t left = needed - folders; // the letters after each slash
    for (std::size_t i = 0; i < folders; ++i) {
        const std::size_t letters = left / (folders - i);
        path += '/' + std::string(letters, 'f');
        left -= letters;
        fs::create_directories(path);
    }
    return path + '/' + name;
}

// Whether the engine itself makes and writes a database there, as the
// programs use it.
bool engineOpens(const fs::path& file)
{
    sqlite3* engine = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    bool opened = sqlite3_open_v2(file.c_str(), &engine, flags, nullptr) == SQLITE_OK;
    opened = opened &&
             sqlite3_exec(engine, "PRAGMA journal_mode=WAL; CREATE TABLE t(a)", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(engine);
    return opened;
}

// Around the longest path the engine takes, each length opens exactly where
// the engine itself opens it, and is refused with its length elsewhere.
TEST_F(DatabaseTest, APathTooLongForTheEngineIsRefusedWithItsLength)
{
    int opened = 0;
    int refused = 0;
    for (std::size_t length = 490; length <= 520; ++length) {
        SCOPED_TRACE(length);
        const fs::path file = pathOfLength(folder(), length, "x.db");
        ASSERT_EQ(file.native().size(), length);
        const bool engine = engineOpens(pathOfLength(folder(), length, "y.db"));
        const std::optional<DatabaseError> error = openFailure(file);
        EXPECT_EQ(!error.has_value(), engine) << (error ? error->what() : "opened");
        if (!error)
            ++opened;
        if (!error || engine)
            continue;
        ++refused;
        const QString cause = error->cause();
        EXPECT_TRUE(cause.startsWith(QStringLiteral("its full path has %1 bytes, more than the ").arg(length)))
            << cause.toStdString();
        EXPECT_TRUE(cause.endsWith(QStringLiteral(" that the database engine takes"))) << cause.toStdString();
        EXPECT_TRUE(error->text().startsWith(QStringLiteral("The database %1 cannot be opened: ")
                                                 .arg(QString::fromStdString(file.string()))));
        EXPECT_FALSE(fs::exists(file)) << "nothing is made";
    }
    EXPECT_GT(opened, 0) << "the lengths tried lie around the longest the engine takes";
    EXPECT_GT(refused, 0) << "the lengths tried lie around the longest the engine takes";
}

} // namespace
} // namespace harlo::db
