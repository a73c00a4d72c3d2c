/*
 * Runs the built configuration program as a child process and judges it by its exit code, standard
 * output and standard error; one test reads only the README. A test first puts calibration files,
 * a database or a lock under its temporary work folder, then calls run(), which points the child's
 * home and system folders there, scripts the answers and feeds standard input. Runs within one
 * test share that folder, so a later run finds what an earlier one stored. The password tests
 * afterwards ask EditPassword in the test process, which works because the child is given the
 * fixture's settings folder.
 */
#include "CalibrationFileSample.h"
#include "CalibrationTextFile.h"
#include "ConfigTesting.h"
#include "EditPassword.h"
#include "ExitCodes.h"
#include "RawConnection.h"
#include "Recordset.h"
#include "WholeFile.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <fstream>
#include <optional>
#include <sstream>

namespace harlo {
namespace {

// The built program, run as the operator would start it, without a display.
class ProgramTest : public testing::ConfigSettingsTest {
protected:
    // Titles and texts of messages are looked for in errors, the help text in output, so a check
    // has to pick the right stream.
    struct Run {
        int exitCode;
        QString output;
        QString errors;
    };
    // answers: none runs without HARLO_PROMPT=scripted, as an operator would.
    Run run(const QString& program, const QStringList& arguments,
            const std::optional<QStringList>& answers = QStringList {}, const QByteArray& input = {})
    {
        // Rewritten for each run with one answer a line. An empty list leaves a single line break;
        // with nullopt the file is written too, but the environment does not point to it.
        const std::filesystem::path script = work.path() / "answers";
        std::ofstream(script) << answers.value_or(QStringList{}).join(QLatin1Char('\n')).toStdString() << '\n';
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HARLO_HOME", QString::fromStdString((work.path() / "home").string()));
        environment.insert("HARLO_SYSTEM_DIR", QString::fromStdString((work.path() / "system").string()));
        // A password that the child stores lands in the fixture's settings folder, where the test
        // process reads it back.
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(config.path().string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // The copied environment may already carry this variable. Without the removal a run with
        // nullopt could still be scripted.
        environment.remove("HARLO_PROMPT");
        if (answers) {
            environment.insert("HARLO_PROMPT", "scripted");
            environment.insert("HARLO_PROMPT_SCRIPT", QString::fromStdString(script.string()));
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        // start() does not wait for the child, and write() only queues its bytes; they are passed
        // on while waitForFinished() runs.
        process.start(QStringLiteral(HARLO_CONFIG_PROGRAM_DIR "/") + program, arguments);
        process.write(input);
        // Closes standard input after the queued bytes, so that a child that reads on meets the
        // end of its input instead of waiting.
        process.closeWriteChannel();
        // Waits 60 seconds at most. EXPECT goes on after a timeout, and the destructor of QProcess
        // then kills a child that still runs.
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // GoogleTest builds the fixture anew for each test, so the folder is shared by the runs of one
    // test but not between tests.
    testing::TempFolder work;
};

TEST_F(ProgramTest, NoCalibrationAndNoAnsweredEndsTheProgram)
{
    // With no calibration file in the system folder the program has to ask. "No" counts as a
    // normal end, although the message itself speaks of a failure.
    const Run result = run(QStringLiteral("harlol_config"), {}, QStringList {QStringLiteral("No")});
    EXPECT_EQ(result.exitCode, ExitNormal) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains(QStringLiteral("Conversion failed"))) << result.errors.toStdString();
}

// Headless, the login window cannot be answered: the program names it on
// standard error and ends as an unanswered message does, instead of waiting
// for ever. The start before it runs: the import is stored.
TEST_F(ProgramTest, HeadlessTheLoginWindowEndsTheProgramAsNotDone)
{
    const QString stop = QStringLiteral("the window \"Enter user information\" waits for an operator");
    {
        // "Yes" goes on without a calibration, so the run reaches the login window. It stores no
        // record, and the next run still meets an empty table.
        const Run result = run(QStringLiteral("harlol_config"), {}, QStringList {QStringLiteral("Yes")});
        EXPECT_EQ(result.exitCode, ExitFailed) << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains(QStringLiteral("Conversion failed"))) << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains(stop)) << result.errors.toStdString();
    }
    // Written between the two runs, so that only the second one has a file to import. The import
    // is stored before the login window ends that run with ExitFailed.
    writeCalibrationTextFile(work.path() / "system" / std::string(Paths::CalibrationOutputFile),
                             testing::calibrationFileSample("BEEF"));
    {
        const Run result = run(QStringLiteral("harlol_config"), {}, QStringList {QStringLiteral("Yes")});
        EXPECT_EQ(result.exitCode, ExitFailed) << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains(QStringLiteral("Calibration data loaded"))) << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains(stop)) << result.errors.toStdString();
    }
    {
        // A calibration stored: no question, straight to the login window.
        const Run result = run(QStringLiteral("harlol_config"), {}, std::nullopt);
        EXPECT_EQ(result.exitCode, ExitFailed) << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains(stop)) << result.errors.toStdString();
        EXPECT_FALSE(result.errors.contains(QStringLiteral("[message]"))) << result.errors.toStdString();
    }
    // Opened after the last child has ended. One record after three starts shows that the import
    // happened once and was not repeated.
    db::Database database(work.path() / "home" / "database" / "test_summary.db", db::DatabaseKind::Test);
    EXPECT_EQ(db::Recordset(database, db::Source::Calibration).recordCount(), 1);
}

TEST_F(ProgramTest, HelpSaysWhereTheEditLockPasswordLivesAndHowTheLimitSetsOpen)
{
    const Run result = run(QStringLiteral("harlol_config"), {QStringLiteral("--help")});
    EXPECT_EQ(result.exitCode, 0);
    // Line breaks become blanks in a copy, so that a phrase wrapped over two lines is still found.
    // The failure message prints the text as it came.
    const QString help = QString(result.output).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (const QString& fact :
         {QStringLiteral("setting %1 of section [%2]").arg(EditPassword::Key, EditPassword::Section),
          QStringLiteral("Norvale/%1.ini").arg(EditPassword::Application),
          QStringLiteral("the delivered password \"%1\" applies").arg(EditPassword::DeliveredPassword),
          QStringLiteral("opens for viewing only, and says so"), QStringLiteral("double-click"),
          QStringLiteral("\"View/Update Limit information\""), QStringLiteral("the login window cannot be answered")})
        EXPECT_TRUE(help.contains(fact)) << fact.toStdString() << "\n" << result.output.toStdString();
}

// A README that cannot be read counts as empty text, and each fact is then reported as not found.
TEST(ConfigReadme, TheReadmeSaysWhereTheEditLockPasswordLivesAndHowTheLimitSetsOpen)
{
    const QString readme = QString::fromStdString(readWholeFile(HARLO_README).value_or("")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (const QString& fact :
         {QStringLiteral("`%1` in section `[%2]`").arg(EditPassword::Key, EditPassword::Section),
          QStringLiteral("`Norvale/%1.ini`").arg(EditPassword::Application),
          QStringLiteral("the delivered password `%1` applies").arg(EditPassword::DeliveredPassword),
          QStringLiteral("shows that button only after a double-click"),
          QStringLiteral("it first says that the calibration opens for viewing only")})
        EXPECT_TRUE(readme.contains(fact)) << fact.toStdString();
}

TEST_F(ProgramTest, ADatabaseThatCannotBeOpenedEndsAsNotDone)
{
    // A folder under the database's own name makes the opening fail for root as well, whom file
    // permissions would not stop.
    std::filesystem::create_directories(work.path() / "home" / "database" / "test_summary.db");
    const Run result = run(QStringLiteral("harlol_config"), {}, QStringList {QStringLiteral("Ok")});
    EXPECT_EQ(result.exitCode, ExitFailed) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains(QStringLiteral("cannot be opened: "))) << result.errors.toStdString();
}

// Another program holds the database locked while the editor would import
// the calibration file: the editor says so once and ends as not done,
// without a word of a missing calibration, and stores nothing.
TEST_F(ProgramTest, ALockedDatabaseIsNamedOnceAndEndsAsNotDone)
{
    std::filesystem::create_directories(work.path() / "system");
    writeCalibrationTextFile(work.path() / "system" / std::string(Paths::CalibrationOutputFile),
                             testing::calibrationFileSample("BEEF"));
    const std::filesystem::path file = work.path() / "home" / "database" / "test_summary.db";
    // The folder must exist before the database is created in it. The created object is closed at
    // the end of its own block, so the lock below is held by the raw connection alone.
    std::filesystem::create_directories(file.parent_path());
    { const db::Database created(file, db::DatabaseKind::Test); }
    testing::RawConnection otherProgram(file);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything. The child can
    // still read the database but cannot begin a write.
    otherProgram.run(QStringLiteral("BEGIN IMMEDIATE"));

    const Run result = run(QStringLiteral("harlol_config"), {}, QStringList {QStringLiteral("Ok")});
    // The child has ended by now. The lock is given back before the checks, and the same
    // connection counts the stored records at the end.
    otherProgram.run(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(result.exitCode, ExitFailed) << result.errors.toStdString();
    EXPECT_EQ(result.errors.count(QStringLiteral("locked")), 1) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains(QStringLiteral("The database %1 is locked: another program is writing to it.")
                                           .arg(QString::fromStdString(file.string()))))
        << result.errors.toStdString();
    EXPECT_FALSE(result.errors.contains(QStringLiteral("Conversion failed"))) << result.errors.toStdString();
    EXPECT_FALSE(result.errors.contains(QStringLiteral("No calibration data found"))) << result.errors.toStdString();
    EXPECT_EQ(otherProgram.count(QStringLiteral("Calibration")), 0);
}

// --set-password takes no further word: the extra word is named, as a
// command line not understood.
TEST_F(ProgramTest, SetPasswordWithAFurtherWordNamesTheWord)
{
    // The `{}` makes an empty optional, not an empty list, so this run has no scripted prompts.
    // Standard input holds a complete answer, which leaves the extra word as the reason for the
    // refusal.
    const Run result = run(QStringLiteral("harlol_config"), {QStringLiteral("--set-password"), QStringLiteral("extra")},
                           {}, QByteArray("Bench 4\nBench 4\n"));
    EXPECT_EQ(result.exitCode, ExitBadCommandLine) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains(QStringLiteral("--set-password takes no further words: \"extra\"\n"
                                                      "usage: harlol_config [--help | --version | --set-password]\n")))
        << result.errors.toStdString();
    EXPECT_FALSE(result.errors.contains(QStringLiteral("unknown option"))) << result.errors.toStdString();
    EXPECT_TRUE(EditPassword::accepts(EditPassword::DeliveredPassword)) << "the password stays";
}

TEST_F(ProgramTest, SetPasswordReadsTheNewPasswordTwiceFromStandardInput)
{
    const Run result = run(QStringLiteral("harlol_config"), {QStringLiteral("--set-password")}, {},
                           QByteArray("Bench 4\nBench 4\n"));
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // Set as "Bench 4" and accepted as "bench 4": the comparison ignores case. The delivered
    // password no longer applies once another is stored.
    EXPECT_TRUE(EditPassword::accepts(QStringLiteral("bench 4")));
    EXPECT_FALSE(EditPassword::accepts(QStringLiteral("mip_gate")));
    EXPECT_FALSE(result.errors.contains(QStringLiteral("Bench"))) << "the password is never echoed";
}

// The usage line names every option that --help describes, under the name
// the program was started with.
TEST_F(ProgramTest, TheUsageLineNamesSetPasswordUnderEitherName)
{
    for (const QString& program : {QStringLiteral("harlol_config"), QStringLiteral("kalto_config")}) {
        const Run result = run(program, {QStringLiteral("--help")});
        EXPECT_EQ(result.exitCode, 0) << program.toStdString();
        // startsWith ties the usage line to the very beginning of the output, with the name of the
        // program that was started.
        EXPECT_TRUE(result.output.startsWith(
            QStringLiteral("usage: %1 [--help | --version | --set-password]\n").arg(program)))
            << result.output.toStdString();
        // The line break and the two blanks pin the match to the option's own entry, since the
        // usage line names --set-password as well.
        EXPECT_TRUE(result.output.contains(QStringLiteral("\n  --set-password  asks twice for a new edit-lock")))
            << result.output.toStdString();
    }
}

} // namespace
} // namespace harlo
