// The program put together as main.cpp does, headless, on the simulated card
// of the demonstration with its setup file shortened to a test of about a
// second: the test window as the operator closes it, replays a test in it
// and sets the next test up in it. Screenshots of the main window are left
// beside the test executable.

#include "ProgramSession.h"

#include "ChartWidget.h"
#include "ReadoutControl.h"

namespace harlo::testing {
namespace {

// A finished live test, its window closed either way.
std::vector<std::string> menusAfterClosing(bool byTitleBar)
{
    ProgramSession program;
    program.answerTestNumber();
    program.runToTheEnd();
    program.expectNoConverterMessage();

    // Edit > Copy Top Graph: the two-cycle waveforms the run drew, the
    // current yellow.
    QGuiApplication::clipboard()->clear();
    program.window().menuAction("mnuCopyTop")->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(1000, 500));
    EXPECT_GT(pixelsOf(copied, qRgb(255, 255, 0)), 200);

    if (byTitleBar)
        program.testFrame()->close();
    else
        program.window().menuAction("mnuFileClose")->trigger();
    EXPECT_FALSE(program.testFrame()->isVisible()) << byTitleBar;
    EXPECT_FALSE(program.state.HarmonicsWindowOpen) << byTitleBar;
    return program.menuStates();
}

TEST(ProgramTestWindows, ClosingAFinishedTestsWindowIsFileClose)
{
    const std::vector<std::string> closedByTitleBar = menusAfterClosing(true);
    const std::vector<std::string> closedByMenu = menusAfterClosing(false);
    EXPECT_EQ(closedByTitleBar, closedByMenu);
    for (const char* entry : {"mnuFileNew", "mnuFileOpen", "mnuFileOpenSeup", "mnuTestPerform", "mnuTestReplay",
                              "mnuSelTestList"})
        EXPECT_NE(std::find(closedByTitleBar.begin(), closedByTitleBar.end(), std::string(entry) + " enabled"),
                  closedByTitleBar.end())
            << entry;
}

// The window closed by its title bar, a replay of the test in it and then a
// new test: each offers its Start.
TEST(ProgramTestWindows, AReplayAndTheNextNewTestShowTheirButtons)
{
    ProgramSession program;
    program.answerTestNumber();
    program.runToTheEnd();
    program.expectNoConverterMessage();
    program.testFrame()->close();

    program.chooseReplayOfLastTest();
    EXPECT_EQ(program.status(), "Ready for replay of test #1...");
    EXPECT_TRUE(program.startShown());
    program.screenshot("replay_ready");
    program.runToTheEnd();
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.startShown(); }, 1000)) << "Start again after the replay";
    program.window().menuAction("mnuFileClose")->trigger();

    program.newTest();
    EXPECT_EQ(program.status(), "Ready for test #2...");
    EXPECT_TRUE(program.startShown());
    program.screenshot("new_test_ready");
    program.runToTheEnd();
    EXPECT_EQ(program.state.CurrentTestNum, 2);
    program.expectNoConverterMessage();
}

// What the test window shows of its readouts: every readout's name and
// values as drawn, by the readout's name.
std::vector<std::string> readoutTexts(QWidget& window)
{
    std::vector<std::string> texts;
    for (const ReadoutControl* readout : window.findChildren<ReadoutControl*>()) {
        if (readout->isHidden())
            continue;
        const int set = readout->model().shownSet();
        std::string shown = readout->objectName().toStdString() + ":" + readout->nameLabel(set)->text().toStdString();
        for (int phase = 0; phase < readout->model().valueCount(); ++phase)
            shown += "|" + readout->valueLabel(set, phase)->text().toStdString();
        texts.push_back(shown);
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The charts in view, as drawn.
std::vector<QImage> chartPictures(frmGraphics& window)
{
    std::vector<QImage> pictures;
    for (std::size_t i = 0; i < 5; ++i)
        if (!window.PegoT(i)->isHidden())
            pictures.push_back(window.PegoT(i)->grab().toImage());
    for (std::size_t i = 0; i < 4; ++i)
        if (!window.PegoB(i)->isHidden())
            pictures.push_back(window.PegoB(i)->grab().toImage());
    return pictures;
}

// File > Close after a test, File > New Test and OK: before its Start the
// new test's window shows what the first test's window showed before its
// Start (readouts, message lines and charts), nothing of the test before.
// Before its Start a window draws nothing later, no timer of it runs: it
// shows its readouts as it is set up, and a chart is painted as it is
// grabbed.
TEST(ProgramTestWindows, ANewTestStartsWithEmptyChartsReadoutsAndMessageLines)
{
    ProgramSession program;
    program.answerTestNumber();
    const std::vector<std::string> firstBeforeStart = readoutTexts(*program.testWindow());
    const std::vector<QImage> firstCharts = chartPictures(*program.testWindow());
    program.screenshot("first_test_before_start");
    program.runToTheEnd();
    program.expectNoConverterMessage();
    ASSERT_NE(readoutTexts(*program.testWindow()), firstBeforeStart) << "the test showed its results";

    program.window().menuAction("mnuFileClose")->trigger();
    program.newTest();
    ASSERT_EQ(program.status(), "Ready for test #2...");
    program.screenshot("new_test_before_start");

    EXPECT_EQ(readoutTexts(*program.testWindow()), firstBeforeStart);
    const std::vector<QImage> newCharts = chartPictures(*program.testWindow());
    ASSERT_EQ(newCharts.size(), 2u);
    EXPECT_TRUE(newCharts == firstCharts) << "the charts are drawn as empty as the first test's";
}

// The minimum Class D power emptied in the limits table while the test
// runs: the readouts do without it, the debug monitor says why, and the test
// ends as usual.
TEST(ProgramTestWindows, AMinimumPowerThatCannotBeReadLetsTheTestRunToItsEnd)
{
    ProgramSession program;
    program.answerTestNumber();
    program.testWindow()->cmdGraphics(StartButton)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.state.TestStatus == 5; }, 60000)) << program.state.TestStatus;
    RawConnection(program.state.TestDbPath)
        .run("UPDATE standard_limits SET f16 = NULL WHERE rowid = (SELECT MAX(rowid) FROM standard_limits)");

    EXPECT_TRUE(QTest::qWaitFor([&] { return program.state.TestStatus == 6; }, 60000)) << program.state.TestStatus;
    const QListWidget* monitor = program.window().debugMonitor().List1();
    int reports = 0;
    for (int row = 0; row < monitor->count(); ++row)
        reports += monitor->item(row)->text().contains(QStringLiteral("minimum Class D power")) ? 1 : 0;
    EXPECT_GT(reports, 0);
}

// View > Test Status while the test runs: the end of the test shows in it at
// once. Then the Test menu's result grids, each with the test's rows.
TEST(ProgramTestWindows, TheStatusWindowAndTheResultGridsOpenFromTheMenus)
{
    ProgramSession program;
    program.answerTestNumber();
    program.testWindow()->cmdGraphics(StartButton)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.state.TestStatus == 5; }, 60000)) << program.state.TestStatus;
    program.window().menuAction("mnuStatusWindow")->trigger();
    frmAdditionalInfo* status = shownTopLevel<frmAdditionalInfo>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->lblInfo[0]->text().toStdString(), "Test #: 1");
    EXPECT_EQ(status->lblInfo[2]->text().toStdString(), "Status: Test in progress");

    EXPECT_TRUE(QTest::qWaitFor([&] { return program.state.TestStatus == 6; }, 60000)) << program.state.TestStatus;
    EXPECT_EQ(status->lblInfo[2]->text().toStdString(), "Status: Test completed");
    EXPECT_TRUE(status->lblInfo[5]->text().startsWith("End time: ")) << status->lblInfo[5]->text().toStdString();
    program.expectNoConverterMessage();

    const std::tuple<const char*, const char*, int> grids[] = {
        {"mnuHarmsData", "frmHarmSum", 39}, {"mnuVHarmData", "frmVHarmSum", 39}, {"mnuParamData", "frmParamSum", 9}};
    for (const auto& [menu, name, rows] : grids) {
        program.window().menuAction(menu)->trigger();
        QWidget* window = shownTopLevel(name);
        ASSERT_NE(window, nullptr) << name;
        const auto shownGrid = [](QTableView* grid) { return !grid->isHidden(); };
        const QList<QTableView*> all = window->findChildren<QTableView*>();
        const auto grid = std::find_if(all.begin(), all.end(), shownGrid);
        ASSERT_NE(grid, all.end()) << name;
        EXPECT_EQ((*grid)->model()->rowCount(), rows) << name;
    }
}

} // namespace
} // namespace harlo::testing
