/*
 * Checks the list of stored tests: which row it opens on, which buttons it offers, which files
 * belong to a row, and what taking a setup or replaying a test changes in the program. The fixture
 * stores its tests through the real setup form and then lets each case open the list in one of its
 * modes. Rows count from 0 and test numbers from 1, so in the fixture's data row n shows test n +
 * 1. Records and data files are added before the list is opened.
 */
#include "SetupRecord.h"
#include "SubsystemFixture.h"

#include <fstream>

namespace harlo::testing {
namespace {

using F = SetupFormModel;
namespace fs = std::filesystem;

// Twelve tests: 1 to 6 with a Class B setup, 7 a flicker test, 8 to 12 with
// a Class D setup; the data files of tests 7 and 12 exist, test 11's is empty.
class TestListTest : public SubsystemTest {
protected:
    // Each storeTest saves what the form shows at that moment, so the option changes between the
    // calls decide which tests share a class or category.
    TestListTest()
    {
        setup.FileAction(1);
        form().OptTClass.select(1);
        for (int test = 1; test <= 6; ++test)
            storeTest(test);
        form().OptTCat.select(2);
        storeTest(7);
        // The category goes back from flicker before Class D is chosen, so tests 8 to 12 are
        // harmonics tests again.
        form().OptTCat.select(1);
        form().OptTClass.select(3);
        for (int test = 8; test <= 12; ++test)
            storeTest(test);
        setup.FileAction(3);
        fs::create_directories(folder.path() / "data_files");
        writeDataFile("HARLOL_F-000007.harlo_data", "x");
        writeDataFile("HARLOL_H-000012.harlo_data", "x");
        writeDataFile("HARLOL_H-000011.harlo_data", "");
        // Forgets the calls made while preparing, so that a test sees only those it causes.
        neighbours.calls.clear();
    }

    void writeDataFile(const std::string& name, const std::string& bytes)
    {
        // An empty text still creates the file, with no bytes in it, which is how test 11 gets its
        // empty data file.
        std::ofstream(folder.path() / "data_files" / name, std::ios::binary) << bytes;
    }

    TestListModel& openList(const std::string& mode)
    {
        setup.forms.showTestList(mode);
        return *setup.forms.testList();
    }
};

TEST_F(TestListTest, OpensOnTheLastTestWithTheButtonsOfItsMode)
{
    struct Case {
        const char* mode;
        bool getSetup, replay;
    };
    for (const Case& c : {Case{"None", false, false}, Case{"Replay", false, true}, Case{"Setup", true, false}}) {
        TestListModel& list = openList(c.mode);
        EXPECT_TRUE(views.called("show frmTestList"));
        EXPECT_EQ(list.Data_TestList.rowCount(), 12);
        // Row 11 is test 12, whose data file exists. Both buttons are therefore enabled in every
        // mode, and the mode decides only which one is visible.
        EXPECT_EQ(list.currentRow, 11);
        EXPECT_EQ(list.cellText(11, 0), "12");
        EXPECT_EQ(list.cmdGetSetup.visible(), c.getSetup) << c.mode;
        EXPECT_EQ(list.cmdReplay.visible(), c.replay) << c.mode;
        EXPECT_TRUE(list.cmdReplay.enabled());
        EXPECT_TRUE(list.cmdGetSetup.enabled());
    }
}

TEST_F(TestListTest, FileNamesFollowTheBrandTheKindAndTheNumber)
{
    TestListModel& list = openList("Replay");
    // Row 6 is test 7: flicker gives "F", and the number is filled up to six digits, "000007". Row
    // 4 below is test 5, a harmonics test, hence "H-000005".
    list.rowChanged(6);
    EXPECT_EQ(list.dataFileName, folder.path() / "data_files" / "HARLOL_F-000007.harlo_data");
    EXPECT_EQ(list.rawFileName, folder.path() / "wave_files" / "HARLOL_F-000007.harlo_wave");
    EXPECT_TRUE(list.cmdReplay.enabled());
    list.rowChanged(4);
    EXPECT_EQ(list.dataFileName.filename(), "HARLOL_H-000005.harlo_data");
    EXPECT_FALSE(list.cmdReplay.enabled()) << "no data file was written for test 5";
    EXPECT_FALSE(list.cmdGetSetup.enabled());

    // The brand changes while the list is open; the next rowChanged must already use it.
    app.defaults.HelpFileName = "kalto.chm";
    list.rowChanged(6);
    EXPECT_EQ(list.dataFileName.filename(), "KALTO_F-000007.harlo_data");
}

TEST_F(TestListTest, GetSetupTakesTheTestsStoredSetupForANewTest)
{
    TestListModel& list = openList("Setup");
    // Row 7 is test 8, the first one stored with Class D.
    list.rowChanged(7);
    // Starts from another mode, so that the 2 found afterwards must come from the click.
    app.TestMode = 1;
    list.cmdGetSetup_Click();
    EXPECT_EQ(state().SelectedTest, 8);
    EXPECT_EQ(form().OptTClass.selected(), 3);
    EXPECT_TRUE(form().ComTestSetup[F::OK].visible()) << "the editing mode of a new test";
    EXPECT_EQ(app.TestMode, 2);
    EXPECT_TRUE(views.called("show frmSetup maximised"));
    EXPECT_FALSE(list.open);
    EXPECT_TRUE(views.called("close frmTestList"));
}

TEST_F(TestListTest, EmptyDataFileIsNotReplayed)
{
    TestListModel& list = openList("Replay");
    list.rowChanged(10);
    // The button asks only whether the file exists. That it is empty is found on the click, before
    // the analysis library is called, so no file is recorded there.
    ASSERT_TRUE(list.cmdReplay.enabled());
    prompt->answer(PromptAnswer::Ok);
    list.cmdReplay_Click();
    EXPECT_EQ(promptTexts().back(), "No data file found.");
    EXPECT_TRUE(list.open);
    EXPECT_TRUE(analysis.files.empty());
}

TEST_F(TestListTest, ReplayOpensTheStoredTestAndAcceptsItsSetup)
{
    analysis.header.setup = initialSetup();
    analysis.header.setup.test_cat = 1;
    analysis.header.setup.test_class = 3;
    analysis.header.setup.window_cycles = 10;
    analysis.header.ini.class_code = HARLO_CLASS_D_RATED_ALWAYS;
    analysis.header.ini.test_number = 12;
    analysis.header.ini.start_time[0] = 9;
    analysis.header.ini.start_time[1] = 5;
    analysis.header.ini.start_time[2] = 7;
    analysis.header.ini.waveshape_table[0] = -1.0f;
    TestListModel& list = openList("Replay");
    // No row is chosen first: the list opens on the last one, test 12, the same number as in the
    // header.
    list.cmdReplay_Click();

    ASSERT_EQ(analysis.files.size(), 1u);
    EXPECT_EQ(analysis.files[0].second, (folder.path() / "wave_files" / "HARLOL_H-000012.harlo_wave").string());
    EXPECT_EQ(app.TestMode, 1);
    EXPECT_EQ(app.DataFileName, list.dataFileName.string());
    EXPECT_EQ(app.D_VSD_Fixed, 1);
    EXPECT_EQ(app.TestStatus, 0);
    // 9:05:07 is 32400 + 300 + 7 = 32707 seconds after midnight.
    EXPECT_EQ(app.TestStartTime, std::chrono::seconds(9 * 3600 + 5 * 60 + 7));
    // Follows from the -1 put in the first entry of the header's waveshape table.
    EXPECT_TRUE(app.NoWaveshapeLimit);
    EXPECT_FALSE(list.open);
    EXPECT_EQ(app.CurrentTestNum, 12);
    EXPECT_TRUE(neighbours.called("show frmGraphics"));
    EXPECT_EQ(neighbours.windowCaption, "Replay an Earlier Test -- Class D Edition 5.0 Harmonics Test");
}

TEST_F(TestListTest, UnreadableDataFileLeavesTheCurrentTestAlone)
{
    // Test 12 has a file with content, so the failure comes from the library and not from the
    // check for an empty file.
    analysis.result = -1;
    // Mode 2 and class 2 differ from what a successful replay would leave, so any partial takeover
    // would show.
    app.TestMode = 2;
    app.setup.test_class = 2;
    TestListModel& list = openList("Replay");
    prompt->answer(PromptAnswer::Ok);
    list.cmdReplay_Click();
    EXPECT_EQ(promptTexts().back(), "No data file found.");
    EXPECT_EQ(app.TestMode, 2);
    EXPECT_EQ(app.setup.test_class, 2);
    EXPECT_TRUE(app.DataFileName.empty());
    EXPECT_TRUE(list.open);
}

// A test whose program or machine stopped during it has a start and no
// end: the list shows it as not completed and invents none of the fields
// its end would have written.
TEST_F(TestListTest, ATestThatStartedAndNeverEndedIsShownAsNotCompleted)
{
    // An invalid completion stands for a test that never ended: the end time, the completion and
    // the verdict are then left unset in the record.
    auto addStarted = [this](int number, const QVariant& completion) {
        db::Recordset tests(*database, db::Source::TestSummary);
        tests.addNew();
        tests.setValue("test_num", number);
        tests.setValue("Test_Date", QDate(2026, 12, 14));
        tests.setValue("Test_start", QTime(9, 5, 7));
        tests.setValue("harms_flicker", 1);
        if (completion.isValid()) {
            tests.setValue("Test_end", QTime(9, 10, 7));
            tests.setValue("Test_Completion", completion);
            tests.setValue("pass_fail", QStringLiteral("Pass"));
        }
        tests.update();
    };
    addStarted(13, QVariant());
    addStarted(14, QStringLiteral("Completed"));
    TestListModel& list = openList("None");
    ASSERT_EQ(list.Data_TestList.rowCount(), 14);
    // Tests 13 and 14 follow the fixture's twelve, so they are rows 12 and 13.
    EXPECT_EQ(list.cellText(12, 0), "13");
    EXPECT_EQ(list.cellText(12, 3), "09:05:07");
    EXPECT_EQ(list.cellText(12, 5), "Not completed");
    for (int column : {4, 6, 7})
        EXPECT_TRUE(list.cellText(12, column).isEmpty()) << "column " << column;
    EXPECT_EQ(list.cellText(13, 5), "Completed");
    EXPECT_EQ(list.cellText(13, 6), "Pass");
    EXPECT_TRUE(list.cellText(0, 5).isEmpty()) << "a record without a start is no test that ran";
}

TEST_F(TestListTest, TestNumbersBeyondSixteenBitsCannotBeTaken)
{
    // 40000 is above 32767, the largest signed 16-bit number. The database and the six-digit file
    // name "040000" can hold it, so the list offers the test and refuses only on the click.
    addTest(40000, 1);
    writeDataFile("HARLOL_H-040000.harlo_data", "x");
    TestListModel& list = openList("Setup");
    EXPECT_TRUE(list.cmdGetSetup.enabled());
    prompt->answer(PromptAnswer::Ok);
    list.cmdGetSetup_Click();
    EXPECT_NE(promptTexts().back().find("32767"), std::string::npos);
    EXPECT_TRUE(list.open);
}

using EmptyTestListTest = SubsystemTest;

TEST_F(EmptyTestListTest, DisablesBothButtons)
{
    // Nothing is stored beforehand, so there is no row to be current and neither button has a test
    // to act on, whatever the mode.
    setup.forms.showTestList("Replay");
    const TestListModel& list = *setup.forms.testList();
    EXPECT_EQ(list.Data_TestList.rowCount(), 0);
    EXPECT_FALSE(list.cmdReplay.enabled());
    EXPECT_FALSE(list.cmdGetSetup.enabled());
}

} // namespace
} // namespace harlo::testing
