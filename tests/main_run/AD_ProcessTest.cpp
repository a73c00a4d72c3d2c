/*
 * Checks how a test run is prepared and started, with a fake library and host, a virtual clock and
 * a temporary program folder in place of the real ones. ini_prepare fills the settings record and
 * the version in app from the setup, the run and the database; initializing then picks the test
 * number, names the files, sizes the acquisition and opens the library's session. Both work on the
 * same app, run and acquisition objects, so a test sets these, makes the call and compares them
 * afterwards with what the fake library received. A refused start must leave them as they were.
 */
#include "AD_Process.h"
#include "AppState.h"
#include "Clock.h"
#include "Database.h"
#include "FakeRunHost.h"
#include "FakeSessionLibrary.h"
#include "RecordBytes.h"
#include "RunError.h"
#include "SessionFailure.h"
#include "SetupState.h"
#include "TempFolder.h"
#include "TestNumberWindow.h"
#include "harlo_zarnl_api.h"

#include <QDateTime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <unistd.h>

namespace harlo {
namespace {

using harlo::testing::FakeSessionLibrary;

// QDateTime takes the date and time as local time, so the clock reads 9:05:07 in whatever time
// zone the machine runs. A fixed count of milliseconds would give another hour elsewhere.
Clock::TimeOfDay localTime(QDate date, QTime time)
{
    return Clock::TimeOfDay(std::chrono::milliseconds(QDateTime(date, time).toMSecsSinceEpoch()));
}

using harlo::testing::at;

class AD_ProcessTest : public ::testing::Test {
protected:
    AD_ProcessTest()
    {
        // The installed clock is a pointer shared by the whole program, so the destructor has to
        // take it out again.
        Clock::install(&clock);
        app.TestDb = &testDb;
        app.defaults.HelpFileName = "harlozarnl.chm";
        // The last number used: an ordinary start takes 41, while a measuring run leaves 40 in
        // place.
        app.CurrentTestNum = 40;
        setup_struct& setup = app.setup;
        setup.test_cat = HARLO_TEST_HARMONICS;
        setup.voltage = 1;
        // With save code 3 a file that cannot be created is reported as the data file; the tests
        // switch to 4 where they need the raw file instead.
        setup.save_code = 3;
        setup.test_input.margin = 100;
        // In minutes. With the 10 extra seconds below, a test sized from its duration lasts 2.5 *
        // 60 + 10 = 160 s.
        setup.test_input.duration = 2.5f;
        setup.fixed_dura = 30;
        setup.limits[0] = 1;
        setup.limits[1] = 2;
        setup.limits[2] = 6;
        setup.limits[3] = 10;
        for (int channel = 0; channel < 12; ++channel) { // a calibration that measures
            setup.cal.Chan_scale[channel] = 100.0f;
            setup.cal.Chan_coef[channel] = 1.5e-4f;
        }
        run.SourceFrequency = 50.0f;
        run.SourceVoltage = 230.0f;
        run.PowerSourceName = "Not available";
        run.TestDate = std::chrono::year_month_day{std::chrono::year(2026), std::chrono::month(12), std::chrono::day(14)};
        // These figures belong together: 10 cycles at 50 Hz last 0.2 s, and 30720 samples a second
        // for 0.2 s make 6144 samples per channel. Change one and the others must follow.
        acquisition.WindowCycles = 10;
        acquisition.ChannelCount = 11;
        acquisition.SampleRate = 30720.0f;
        acquisition.SamplesPerWindow = 6144.0;
        acquisition.WindowSamples = 6144;
        acquisition.ExtraSeconds = 10.0f;
        acquisition.TotalSamples = 123.0f; // as the card's preparation left it
    }
    // The destructor's body runs before the members are destroyed, so the clock is uninstalled
    // while it still exists. Otherwise the next test could find a dangling pointer.
    ~AD_ProcessTest() override { Clock::install(nullptr); }

    std::string inProgram(const char* name) const { return (folder.path() / name).string(); }

    // Gives value 19 of the system row (the last record of standard_limits)
    // a code of its own, which the preparation must hand to the library.
    static constexpr int16_t SystemRowCode = 7;
    // Must run before ini_prepare, which reads the table. The SQL holds the 7 as text, so it has
    // to be changed together with SystemRowCode.
    void markSystemRowCode() const
    {
        const harlo::testing::RawConnection raw(folder.path() / "test_summary.db");
        raw.run("UPDATE standard_limits SET f21 = 7 WHERE rowid = (SELECT MAX(rowid) FROM standard_limits)");
    }

    // The order of the members matters, as they are built from top to bottom and destroyed the
    // other way round. The folder comes before the environment variable and the database that use
    // its path, and process comes last because it is built from the members above it.
    harlo::testing::TempFolder folder;
    harlo::testing::ScopedEnv home{"HARLO_HOME", folder.path().string()};
    db::Database testDb{folder.path() / "test_summary.db", db::DatabaseKind::Test};
    VirtualClock clock{0, localTime(QDate(2026, 12, 14), QTime(9, 5, 7))};
    AppState app;
    SetupState setupState;
    RunState run;
    FakeSessionLibrary library;
    harlo::testing::FakeRunHost host;
    AcquisitionParameters acquisition;
    AD_Process process{app, setupState, run, library, host};
};

TEST_F(AD_ProcessTest, PreparationFillsTheProgramsRecords)
{
    markSystemRowCode();
    process.ini_prepare(acquisition);
    EXPECT_EQ(app.version.major, HARLO_PROGRAM_MAJOR);
    EXPECT_EQ(app.version.minor, HARLO_PROGRAM_MINOR);
    EXPECT_EQ(app.version.revision, HARLO_PROGRAM_REVISION);
    EXPECT_EQ(app.version.format_word1, 1);
    EXPECT_EQ(app.version.format_word2, 0);
    // at<> reads a value at a byte offset of the record rather than by field name, so a field that
    // moved within the record would be noticed. The 2026 is the year of run.TestDate.
    EXPECT_EQ(at<int16_t>(app.ini, 0x4EC), 750);
    EXPECT_EQ(at<int16_t>(app.ini, 0x4F0), 2026);
    EXPECT_TRUE(process.ClassDCheck()) << "the seeded waveshape record starts with -1";
    EXPECT_EQ(app.harmonicVar.limit_table_value, SystemRowCode);
    EXPECT_TRUE(library.initializations.empty()) << "the session opens at the start, not at the preparation";
}

TEST_F(AD_ProcessTest, AnAirConditionerOnAShippedTableIsNotedInTheDebugMonitor)
{
    app.Air_Conditioner = 1;
    app.setup.rated_value = 2000.0f;
    process.ini_prepare(acquisition);
    ASSERT_EQ(host.monitorLines.size(), 1u);
    EXPECT_NE(host.monitorLines[0].find("standard_limits holds no air-conditioner increments"), std::string::npos)
        << host.monitorLines[0];

    // The second preparation differs in the flag alone. The rated value stays at 2000, so the line
    // must come from the flag.
    host.monitorLines.clear();
    app.Air_Conditioner = 0;
    process.ini_prepare(acquisition);
    EXPECT_TRUE(host.monitorLines.empty());
}

TEST_F(AD_ProcessTest, AFailedPreparationLeavesTheRecordsAsTheyWere)
{
    process.ini_prepare(acquisition);
    // A full copy, compared byte by byte below, so a change to a field that this test does not
    // name is found too.
    const harlo_ini before = app.ini;
    // Two inputs change before the preparation that throws. A record filled in part before the
    // throw could then differ from the copy.
    app.setup.limits[2] = 20;
    run.PowerSourceName = "Another source";
    EXPECT_THROW(process.ini_prepare(acquisition), RunError);
    EXPECT_EQ(std::memcmp(&app.ini, &before, sizeof before), 0);
}

TEST_F(AD_ProcessTest, ATestStartTakesTheNextNumberAndItsStartTimeAndOpensTheSession)
{
    markSystemRowCode();
    process.ini_prepare(acquisition);
    // Leftovers of a test before this one: a note of lost data and a counted supply failure. The
    // start has to clear both.
    run.DataNotKept = "The test was stopped: the test before lost data.";
    // make_unique zeroes the record, so the voltage bit of phase A is the one failure in it.
    auto offTarget = std::make_unique<harlo_output_f>();
    offTarget->phase[0].fail_bits = HARLO_FLICKER_FAIL_VOLTAGE;
    run.FlickerSupply.count(*offTarget, app.ini);
    process.initializing(HARLO_CLASS_A, acquisition);

    EXPECT_TRUE(run.DataNotKept.empty()) << "a new test has lost nothing yet";
    const auto stats = std::make_unique<harlo_stats_f>();
    // An empty note shows that the count made before the start is gone, since the same records are
    // passed in again.
    EXPECT_EQ(run.FlickerSupply.note(app.ini, true, {*offTarget, *stats}), "")
        << "nor found its supply off its targets";
    EXPECT_EQ(app.CurrentTestNum, 41);
    EXPECT_EQ(at<int16_t>(app.ini, 0x000), 41);
    EXPECT_EQ(at<int16_t>(app.ini, 0x052), 1);
    // Hour, minute and second of the virtual clock, which was set to 9:05:07. TestStartTime below
    // holds the same moment as a time of day.
    EXPECT_EQ(at<int16_t>(app.ini, 0x4F6), 9);
    EXPECT_EQ(at<int16_t>(app.ini, 0x4F8), 5);
    EXPECT_EQ(at<int16_t>(app.ini, 0x4FA), 7);
    EXPECT_EQ(app.TestStartTime, std::chrono::hours(9) + std::chrono::minutes(5) + std::chrono::seconds(7));
    EXPECT_EQ(acquisition.TotalSamples, 123.0f) << "class codes without fixed values keep the card's count";

    // The number is padded to six digits, 41 giving 000041. The letter before it follows the test
    // category: H here, F for a flicker test.
    const std::string dataFile = inProgram("data_files/HARLOL_H-000041.harlo_data");
    EXPECT_EQ(app.DataFileName, dataFile);
    EXPECT_EQ(std::string(app.fileNames.data_file), dataFile);
    EXPECT_EQ(std::string(app.fileNames.raw_file), inProgram("wave_files/HARLOL_H-000041.harlo_wave"));

    ASSERT_EQ(library.initializations.size(), 1u);
    const FakeSessionLibrary::Initialization& call = library.initializations[0];
    // Byte equality shows that the number and start time were entered before the library was
    // called, not after.
    EXPECT_EQ(std::memcmp(&call.ini, &app.ini, sizeof app.ini), 0) << "the library gets the record as kept";
    EXPECT_EQ(std::memcmp(&call.version, &app.version, sizeof app.version), 0);
    EXPECT_EQ(call.dataFile, dataFile);
    EXPECT_EQ(call.limitTableValue, SystemRowCode);
}

TEST_F(AD_ProcessTest, AMeasuringRunKeepsTheNumberAndBelongsToTheTestThatFollows)
{
    process.ini_prepare(acquisition);
    // Recognisable old values for the number, the start time bytes and TestStartTime. A measuring
    // run has to leave all three alone.
    app.ini.test_number = 40;
    std::memset(app.ini.start_time, 0x11, sizeof app.ini.start_time);
    app.TestStartTime = std::chrono::seconds(100);

    process.initializing(HARLO_CLASS_D_MEASURING_FIXED, acquisition);
    EXPECT_EQ(app.CurrentTestNum, 40);
    EXPECT_EQ(at<int16_t>(app.ini, 0x000), 40) << "the previous number goes to the library";
    EXPECT_EQ(at<int16_t>(app.ini, 0x052), 40);
    // Two of the 0x11 bytes read as one 16-bit value, so no start time was written.
    EXPECT_EQ(at<int16_t>(app.ini, 0x4F6), 0x1111);
    EXPECT_EQ(app.TestStartTime, std::chrono::seconds(100));
    // Sized from the fixed duration: 30 s * 30720 samples * 11 channels = 10137600.
    EXPECT_EQ(acquisition.TotalSamples, 30.0f * 30720.0f * 11.0f);
    // Test 40's own files stay untouched: the run's files are named for test 41.
    EXPECT_EQ(library.initializations.back().rawFile, inProgram("wave_files/HARLOL_H-000041.harlo_wave"));

    // A fixed duration of 0 would ask for no samples at all. The count is held at one window of
    // all channels, 11 * 6144 = 67584.
    app.setup.fixed_dura = 0;
    process.initializing(HARLO_CLASS_C_MEASURING_FIXED, acquisition);
    EXPECT_EQ(acquisition.TotalSamples, 11.0f * 6144.0f) << "at least one window";

    // The real start after it consumes the number and is sized from the duration.
    process.initializing(HARLO_CLASS_D_RATED, acquisition);
    EXPECT_EQ(app.CurrentTestNum, 41);
    // 160 s * 11 * 30720 = 54067200, worked out afresh and not carried over from the measuring
    // run's single window.
    EXPECT_EQ(acquisition.TotalSamples, (2.5f * 60.0f + 10.0f) * 11.0f * 30720.0f);
    EXPECT_EQ(app.DataFileName, inProgram("data_files/HARLOL_H-000041.harlo_data"));
}

TEST_F(AD_ProcessTest, ClassCodesThatReplaceAMeasuringRunAreSizedFromTheDuration)
{
    for (int32_t code : {HARLO_CLASS_C_RATED, HARLO_CLASS_D_RATED, HARLO_CLASS_D_RATED_ALWAYS, HARLO_CLASS_C_25W}) {
        // Put back before each start, so that a count left by the previous code cannot pass for a
        // new one.
        acquisition.TotalSamples = 123.0f;
        process.initializing(code, acquisition);
        EXPECT_EQ(acquisition.TotalSamples, 160.0f * 11.0f * 30720.0f) << code;
    }
    // Both entries are cast because a braced list in a range-based for needs a single element
    // type.
    for (int32_t code : {int32_t(HARLO_CLASS_B), int32_t(HARLO_CLASS_FLICKER + 2)}) {
        acquisition.TotalSamples = 123.0f;
        process.initializing(code, acquisition);
        EXPECT_EQ(acquisition.TotalSamples, 123.0f) << code;
    }
}

TEST_F(AD_ProcessTest, AFlickerTestOfTheOemEditionNamesItsFilesByItsBrand)
{
    // Brand and letter both change here: kalto.chm gives KALTO, and the flicker category gives F.
    // Number 6 counts on to 7, written 000007.
    app.defaults.HelpFileName = "kalto.chm";
    app.setup.test_cat = HARLO_TEST_FLICKER;
    app.CurrentTestNum = 6;
    process.initializing(HARLO_CLASS_FLICKER + 1, acquisition);
    EXPECT_EQ(app.DataFileName, inProgram("data_files/KALTO_F-000007.harlo_data"));
    EXPECT_EQ(std::string(app.fileNames.raw_file), inProgram("wave_files/KALTO_F-000007.harlo_wave"));
    EXPECT_EQ(at<int16_t>(app.ini, 0x052), 101);
}

TEST_F(AD_ProcessTest, ATestThatCannotStartTakesNoNumberAndChangesNothing)
{
    process.ini_prepare(acquisition);
    // File names of an earlier test, which every refused start below must leave in place.
    app.setFileNames("previous.harlo_data", "previous.harlo_wave");
    app.DataFileName = "previous.harlo_data";
    // Not const, because the test later changes the save code in the record and in this copy
    // alike.
    harlo_ini before = app.ini;
    // Turns a start into text: the message of the refusal, or "started". An exception of another
    // type is not caught and fails the test.
    auto refusal = [&](int32_t code) -> std::string {
        try {
            process.initializing(code, acquisition);
        } catch (const RunError& error) {
            return error.what();
        }
        return "started";
    };
    // Captures by reference, so each call compares with the copy as it stands at that moment.
    auto unchanged = [&] {
        EXPECT_EQ(std::memcmp(&app.ini, &before, sizeof before), 0);
        EXPECT_EQ(app.DataFileName, "previous.harlo_data");
        EXPECT_EQ(std::string(app.fileNames.data_file), "previous.harlo_data");
        EXPECT_EQ(acquisition.TotalSamples, 123.0f);
    };

    // The refusal comes from the library itself, after the number and the names have been worked
    // out. What was set for the call has to be undone.
    library.initializationResult = HARLO_E_CANNOT_OPEN;
    // Nothing in this test makes the data_files folder, hence the system's reason. The number in
    // the name is the one the test would have taken.
    EXPECT_EQ(refusal(HARLO_CLASS_A),
              "The test cannot start: the file " + inProgram("data_files/HARLOL_H-000041.harlo_data") +
                  " could not be created: No such file or directory.");
    EXPECT_EQ(app.CurrentTestNum, 40);
    // Set in both, or unchanged() would take the setting itself for a change made by the start.
    unchanged();
    // Raw recording, as the settings hand it to the library, names the raw file.
    app.ini.save_code = before.save_code = 4;
    EXPECT_NE(refusal(HARLO_CLASS_C_RATED).find("HARLOL_H-000041.harlo_wave could not be created"), std::string::npos);
    EXPECT_EQ(app.CurrentTestNum, 40);
    unchanged();

    library.initializationResult = 0;
    const size_t calls = library.initializations.size();
    // 32767 is the largest value of the record's 16-bit number, and 40000 is already past it. A
    // measuring run takes no number but is refused as well, because the test it belongs to could
    // not have one.
    for (int32_t last : {32767, 40000}) {
        app.CurrentTestNum = last;
        EXPECT_NE(refusal(HARLO_CLASS_A).find("test numbers go up to 32767"), std::string::npos);
        EXPECT_NE(refusal(HARLO_CLASS_D_MEASURING_FIXED).find("no further test"), std::string::npos);
        EXPECT_EQ(app.CurrentTestNum, last);
    }
    EXPECT_EQ(library.initializations.size(), calls) << "the library is not called";
    unchanged();

    // The last number that can still be given: 32766 counts on to 32767.
    app.CurrentTestNum = 32766;
    EXPECT_EQ(refusal(HARLO_CLASS_A), "started");
    EXPECT_EQ(at<int16_t>(app.ini, 0x000), 32767);
}

// The library gives no reason for a file it could not make; the operator is
// told the system's, as the folder and the name show it.
TEST(SessionProblemText, AFileThatCouldNotBeCreatedIsNamedWithTheSystemsReason)
{
    harlo::testing::TempFolder folder;
    // The cases vary what stands at "blocked", the parent of the file, or at the file's own name.
    const std::filesystem::path file = folder.path() / "blocked" / "HARLOL_H-000001.harlo_data";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"no folder", [] {}, ": No such file or directory."},
        {"a file at the folder's name", [&] { std::ofstream(file.parent_path()) << "x"; }, ": Not a directory."},
        {"a folder at the file's name", [&] { std::filesystem::create_directories(file); }, ": Is a directory."},
        {"a read-only folder",
         [&] {
             // Read and search rights without write: the folder can be looked into, but no file
             // can be made in it.
             std::filesystem::create_directory(file.parent_path());
             std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::owner_exec);
         },
         ": Permission denied."},
        {"nothing to see", [&] { std::filesystem::create_directory(file.parent_path()); }, "."},
    };
    for (const Case& c : cases) {
        // Clears what the case before left, be it a file, a folder or nothing. The read-only
        // folder is empty, so removing it needs write permission on its parent alone.
        std::filesystem::remove_all(file.parent_path());
        c.make();
        // The administrator may write anywhere.
        if (geteuid() == 0 && std::string(c.what) == "a read-only folder")
            continue;
        // In the last case nothing on the disk explains the failure, so the sentence ends without
        // a reason.
        EXPECT_EQ(sessionProblemText(HARLO_E_CANNOT_OPEN, 3, {file.string(), "raw"}),
                  "the file " + file.string() + " could not be created" + c.reason)
            << c.what;
    }
}

// With the test database deleted or replaced, or redirected to a fresh
// folder, the numbering starts again from the database's 0: the data files
// of the tests before are kept, and the next test counts on past them. A
// name that something else holds anyway (a folder, a link) is refused.
TEST_F(AD_ProcessTest, ANewDatabaseCountsOnPastTheDataFilesAndNeverWritesOverOne)
{
    process.ini_prepare(acquisition);
    // The count a fresh database starts with, although data files 1 and 2 are already in the
    // folder.
    app.CurrentTestNum = 0;
    const std::filesystem::path dataFiles = folder.path() / "data_files";
    std::filesystem::create_directories(dataFiles);
    std::ofstream(dataFiles / "HARLOL_H-000001.harlo_data") << "test 1";
    // A flicker file counts for a harmonics test too: number 2 is passed over although
    // HARLOL_H-000002 is free, and the start takes 3.
    std::ofstream(dataFiles / "HARLOL_F-000002.harlo_data") << "test 2";

    process.initializing(HARLO_CLASS_A, acquisition);
    EXPECT_EQ(app.CurrentTestNum, 3);
    EXPECT_EQ(at<int16_t>(app.ini, 0x000), 3);
    EXPECT_EQ(library.initializations.back().dataFile, inProgram("data_files/HARLOL_H-000003.harlo_data"));

    const std::size_t opened = library.initializations.size();
    std::filesystem::create_directory(dataFiles / "HARLOL_H-000004.harlo_data");
    // The link points at nothing. A check that follows links would report the name as free, yet
    // creating the file would write through the link.
    std::filesystem::create_symlink(folder.path() / "gone", dataFiles / "HARLOL_H-000005.harlo_data");
    // Last number 3 leads to the folder at 4, and last number 4 to the link at 5. Neither is
    // skipped as a data file would be; both are refused.
    for (int32_t last : {3, 4}) {
        app.CurrentTestNum = last;
        const std::string name = "HARLOL_H-00000" + std::to_string(last + 1) + ".harlo_data";
        try {
            process.initializing(HARLO_CLASS_A, acquisition);
            ADD_FAILURE() << name << " was written over";
        } catch (const RunError& error) {
            EXPECT_EQ(std::string(error.what()), "The test cannot start: the file " + inProgram("data_files/") + name +
                                                     " already exists, and no data file is ever written over.");
        }
        EXPECT_EQ(app.CurrentTestNum, last) << "no number is taken";
    }
    EXPECT_EQ(library.initializations.size(), opened);
    EXPECT_TRUE(std::filesystem::is_directory(dataFiles / "HARLOL_H-000004.harlo_data"));

    // A run that keeps no data file takes the name of none.
    app.CurrentTestNum = 3;
    // The folder still occupies the data file name of number 4, but raw recording does not write
    // that file, so the start goes through.
    app.ini.save_code = 4;
    process.initializing(HARLO_CLASS_A, acquisition);
    EXPECT_EQ(app.CurrentTestNum, 4);
}

TEST_F(AD_ProcessTest, TheTestAfterTheAnsweredNumberTakesTheNextOne)
{
    harlo::testing::RawConnection raw(folder.path() / "test_summary.db");
    // Both states of the table must lead to 151: an empty one, and one whose single record is 0.
    for (bool recordExists : {false, true}) {
        raw.run("DELETE FROM Test_summary");
        if (recordExists)
            raw.run("INSERT INTO Test_summary (test_num) VALUES (0)");
        app.CurrentTestNum = 0;
        RunState state;
        TestNumberWindow window(testDb, app.CurrentTestNum, state);
        window.openForIni(0);
        window.numBox = "150";
        // No value returned means that the window accepted 150.
        ASSERT_FALSE(window.setTestNumber().has_value());

        // "Ini" takes the last recorded number when there is one.
        const QVariant last = raw.single("SELECT test_num FROM Test_summary ORDER BY rowid DESC LIMIT 1");
        // Without a row the query gives an invalid QVariant, and the start then counts on from
        // app.CurrentTestNum as the window left it.
        if (last.isValid())
            app.CurrentTestNum = last.toInt();
        process.initializing(HARLO_CLASS_A, acquisition);
        EXPECT_EQ(app.CurrentTestNum, 151) << (recordExists ? "with a record" : "with an empty table");
        EXPECT_EQ(at<int16_t>(app.ini, 0x000), 151);
    }
}

} // namespace
} // namespace harlo
