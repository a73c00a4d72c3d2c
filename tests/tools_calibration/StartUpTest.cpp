/*
 * Checks what the calibration procedure reads when it starts and what it leaves in its database
 * when it closes. Most tests first plant files in the fixture's folders, such as a redirect, a
 * defaults file, an edition file or a database, then call start(), which loads the procedure, and
 * look at its state and at the prompts shown. Prompt answers must be queued before start(),
 * because loading itself can ask. A start that cannot go on throws ProgramEndRequested, and one
 * test runs the program as a separate process to see the exit code that comes of it.
 */
#include "CalibrationTesting.h"

#include "PlantedFifo.h"
#include "ProgramStart.h"

#include <QProcess>

#include <fstream>

namespace harlo {
namespace {

using testing::CalibrationTest;
namespace fs = std::filesystem;

class StartUp : public CalibrationTest {};

TEST_F(StartUp, TheRedirectFileMovesTheDatabaseAndIsShownFirst)
{
    testing::TempFolder backup;
    // The line end must not become part of the folder's name.
    std::ofstream(Paths::inSystem(Paths::ToolsBackupRedirect), std::ios::binary) << backup.path().string() << "\r\n";
    // The base SetUp makes the database folder only below the program folder, so the redirected
    // place needs its own.
    fs::create_directories(backup.path() / Paths::DatabaseFolder);
    const fs::path file = backup.path() / Paths::CalibrationDatabase;
    seedEarlierCalibration(file);
    prompt->answer(PromptAnswer::Ok);
    auto procedure = start();
    ASSERT_FALSE(prompt->records().empty());
    EXPECT_EQ(prompt->records().front().text, QStringLiteral("Backup directory is ") + QString::fromStdString(backup.path().string()));
    EXPECT_EQ(procedure->databaseFile(), file);
    EXPECT_EQ(procedure->pending().number, 8) << "the number follows the redirected database's last record";
    // No second database may appear in the program folder, or calibrations could end up split
    // between two files.
    EXPECT_FALSE(fs::exists(Paths::inProgram(Paths::CalibrationDatabase)));
}

TEST_F(StartUp, WithoutRedirectTheProgramFolderHoldsTheDatabaseAndNothingIsShown)
{
    auto procedure = start();
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_EQ(procedure->databaseFile(), Paths::inProgram(Paths::CalibrationDatabase));
    EXPECT_EQ(calibrateRecords(), 1) << "a new database holds its one nominal record";
}

// Both failures end in the same exception, but with different messages: an empty table is a
// readable database without the record that a new calibration starts from, while the overwritten
// file fails on opening.
TEST_F(StartUp, AnEmptyTableOrADatabaseThatCannotBeOpenedEndsTheProgram)
{
    {
        db::Database database(db::Database::calibrationDatabaseFile(), db::DatabaseKind::Calibration);
        db::Recordset table(database, db::Source::Calibrate);
        table.moveFirst();
        // Opening a missing file creates it with one nominal record, so deleting that one empties
        // the table. The enclosing block closes the database before start() opens the same file.
        table.deleteCurrent();
    }
    prompt->answer(PromptAnswer::Ok);
    try {
        start();
        FAIL() << "the program went on";
    } catch (const ProgramEndRequested& end) {
        EXPECT_EQ(end.exitCode(), ExitFailed);
    }
    EXPECT_EQ(promptTexts().back(), QStringLiteral("There should be at least one record in the database.  Something "
                                                   "is wrong.  Please check the database program."));

    std::ofstream(Paths::inProgram(Paths::CalibrationDatabase), std::ios::binary | std::ios::trunc)
        << "not a database, only text that is long enough to be read as a damaged header of a file";
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(start(), ProgramEndRequested);
    EXPECT_EQ(promptTexts().back(), QStringLiteral("The calibration database ")
                                        + QString::fromStdString(Paths::inProgram(Paths::CalibrationDatabase).string())
                                        + QStringLiteral(" cannot be opened: file is not a database"))
        << "the file and the engine's reason, each said once";
}

// The same empty table, but seen from outside: the program runs in its own process with its
// prompts answered from a script file, and must end by itself with the failure code and the
// message on standard error.
TEST_F(StartUp, AnEmptyTableEndsTheProgramAlsoWithoutAnOperator)
{
    {
        db::Database database(db::Database::calibrationDatabaseFile(), db::DatabaseKind::Calibration);
        db::Recordset table(database, db::Source::Calibrate);
        table.moveFirst();
        table.deleteCurrent();
    }
    const fs::path script = program.path() / "answers.txt";
    std::ofstream(script) << "Ok\n";
    QProcess run;
    // The child starts from a copy of this process's environment, so variables set here reach it
    // too; the additions below choose the scripted prompts and a Qt platform that needs no
    // display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HARLO_PROMPT"), QStringLiteral("scripted"));
    environment.insert(QStringLiteral("HARLO_PROMPT_SCRIPT"), QString::fromStdString(script.string()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(HARLO_CAL_HARLOL), {});
    ASSERT_TRUE(run.waitForFinished(60000));
    // Checked before the exit code, which means nothing after a crash.
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), ExitFailed);
    EXPECT_TRUE(run.readAllStandardError().contains("There should be at least one record in the database."));
    // The nominal record belongs to a new file only; neither the child's start nor this reopening
    // fills an emptied table again.
    EXPECT_EQ(calibrateRecords(), 0);
}

// The key includes the blank before the equals sign, so "VoltageOption =2" is read and
// "VoltageOption=1" is not. Other letter case or a leading blank also makes it a different key.
// 70000 does not fit in int16_t, whose largest value is 32767, and leaves 0. In the last case 2 is
// already taken when x stops the reading, so the 3 is never reached.
TEST_F(StartUp, VoltageOptionIsReadByItsExactKey)
{
    struct Case {
        const char* file; // nullptr: no defaults file
        int16_t option;
    } cases[] = {
        {nullptr, 0},
        {"VoltageOption = 1\r\n", 1},
        {"VoltageOption =2", 2},
        {"VoltageOption=1\r\n", 0},
        {"voltageoption = 1\r\n", 0},
        {" VoltageOption = 1\r\n", 0},
        {"Other = 5\r\nVoltageOption = 3\r\n", 3},
        {"VoltageOption = 70000\r\n", 0},
        {"VoltageOption = 2\r\nVoltageOption = x\r\nVoltageOption = 3\r\n", 2}, // the reading stops at the error
    };
    for (const Case& c : cases) {
        // Clears the file of the case before; removing one that is not there is no error.
        fs::remove(Paths::inProgram(Paths::CalibrationDefaultsFile));
        if (c.file)
            std::ofstream(Paths::inProgram(Paths::CalibrationDefaultsFile), std::ios::binary) << c.file;
        EXPECT_EQ(start()->voltageOption(), c.option) << (c.file ? c.file : "no file");
    }
}

// A FIFO in place of the defaults file is not waited on: the option stays
// 0, and the message names the file and why.
TEST_F(StartUp, ADefaultsFileThatIsNoRegularFileIsToldAndLeavesTheOption)
{
    const fs::path file = Paths::inProgram(Paths::CalibrationDefaultsFile);
    ASSERT_TRUE(testing::plantFifo(file));
    prompt->answer(PromptAnswer::Ok);
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a start
    // that did so could hang; the watch is in place before start() to notice this.
    testing::FifoWatch watch(file);
    const auto procedure = start();
    EXPECT_FALSE(watch.readerWaited()) << "the defaults file was waited on";
    EXPECT_EQ(procedure->voltageOption(), 0);
    // The option alone would not prove much, since 0 is also the result without any file; the
    // message shows that the FIFO was noticed.
    EXPECT_EQ(promptTexts().back(), QStringLiteral("The defaults file %1 cannot be read: it is a FIFO, not a regular "
                                                   "file. VoltageOption keeps 0.")
                                        .arg(QString::fromStdString(file.string())));
}

// Captions 0 and 2 contain names that differ between the editions, while 1 and 3 must read the
// same in both. The destination is matched in spite of its line end.
TEST_F(StartUp, TheOemCaptionsChangeOnlyInTheOemEdition)
{
    struct Case {
        const char* destination;
        const char* serial;
        const char* system;
        const char* noSource;
        const char* included;
    } cases[] = {
        {"Norvale\r\n", "Varrow serial number: ", "HARLO system", "No Qx power source", "Lumet included in the Varrow"},
        {"Tambrel\r\n", "Kerrow serial number: ", "Pellor system", "No Dravik power source",
         "Lumet included in the Kerrow"},
    };
    for (const Case& c : cases) {
        std::ofstream(Paths::inProgram(Paths::DestinationFile), std::ios::binary | std::ios::trunc) << c.destination;
        auto procedure = start();
        EXPECT_EQ(procedure->serialCaption(), QLatin1String(c.serial));
        EXPECT_EQ(procedure->systemCaption(), QLatin1String(c.system));
        EXPECT_EQ(procedure->impedanceCaption(0), QLatin1String(c.noSource));
        EXPECT_EQ(procedure->impedanceCaption(2), QLatin1String(c.included));
        EXPECT_EQ(procedure->impedanceCaption(1), QLatin1String("External Lumet exists"));
        EXPECT_EQ(procedure->impedanceCaption(3), QLatin1String("Power Source with Programmable Impedance"));
    }
    // Numbers outside the labels give an empty text.
    EXPECT_EQ(CalibrationProcedure::strLabels(0), QString());
    EXPECT_EQ(CalibrationProcedure::strLabels(5), QString());
}

// The number goes from 7 to 8 and the scales are carried over, channel 1 having 10 from
// systemScale. This record exists only in memory: closing in state 0 adds nothing, so the count
// stays at 1.
TEST_F(StartUp, ThePendingRecordStartsFromTheLastOneAndClosingLeavesTheTableUnchanged)
{
    seedEarlierCalibration();
    auto procedure = start();
    EXPECT_EQ(procedure->pending().number, 8);
    EXPECT_EQ(procedure->pending().pcCard, 0);
    EXPECT_EQ(procedure->pending().values.chanScale[1], 10.0f);
    EXPECT_EQ(procedure->uiText(0), QStringLiteral("PA-1234")) << "shown trimmed";
    EXPECT_EQ(procedure->calState(), 0);
    procedure->unload();
    EXPECT_EQ(calibrateRecords(), 1);
    EXPECT_TRUE(prompt->records().empty()) << "state 0 closes without a question";
}

// Calibrate leads to state 1, and Accept is not called, so closing has to ask. After No the table
// has two records, the nominal one and the pending one, whose date is still invalid; code that
// reads the last record must cope with that.
TEST_F(StartUp, NoOnClosingKeepsThePendingRecordOfANewDatabaseUndated)
{
    auto procedure = start();
    answerCalibrationStart();
    procedure->Calibrate();
    // In state 0 closing would ask nothing and store nothing, so the checks below need this state.
    ASSERT_EQ(procedure->calState(), 1);
    prompt->answer(PromptAnswer::No);
    procedure->unload();
    EXPECT_EQ(calibrateRecords(), 2);
    const CalibrationRecord kept = lastRecord();
    EXPECT_EQ(kept.number, 1) << "numbered on from the nominal record 0";
    EXPECT_FALSE(kept.date.isValid()) << "never dated, as the record it came from";
}

} // namespace
} // namespace harlo
