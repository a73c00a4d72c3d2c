// The program put together as main.cpp does, headless, on the simulated card
// of the demonstration with its setup file shortened to a test of about a
// second: the test window as the operator closes it, replays a test in it
// and sets the next test up in it. Screenshots of the main window are left
// beside the test executable.

#include "AcquisitionService.h"
#include "AppState.h"
#include "FrameServices.h"
#include "ImagePixels.h"
#include "ModMain.h"
#include "Paths.h"
#include "RawConnection.h"
#include "frmDebug.h"
#include "ProgramSetup.h"
#include "Prompt.h"
#include "QtEventPump.h"
#include "ScreenInfo.h"
#include "SourceService.h"
#include "SqliteTestDatabase.h"
#include "StatusPanels.h"
#include "TempFolder.h"
#include "TestWindowForm.h"
#include "TestWindows.h"
#include "ZarnlAnalysisLibrary.h"
#include "frmHARLOMain.h"
#include "frmAdditionalInfo.h"
#include "frmTestNumber.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace harlo::testing {
namespace {

namespace fs = std::filesystem;

class NoHelp final : public HelpViewer {
public:
    bool open(const fs::path&) override { return false; }
};

class WideScreen final : public ScreenInfo {
public:
    int widthPixels() const override { return 1280; }
};

// The demonstration's setup with a countdown of a second and a test of 1.2 s
// (after the analysis has settled).
void writeShortSetup(const fs::path& file)
{
    std::ifstream in(fs::path(HARLO_DEMO_DIR) / "Steady_A.harlo_setup", std::ios::binary);
    std::ofstream out(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Wait Time = ", 0) == 0)
            line = "Wait Time = 1\r";
        else if (line.rfind("Default duration = ", 0) == 0)
            line = "Default duration = 0.02\r";
        out << line << '\n';
    }
}

// One run of the program in a program folder of its own, started with the
// setup file on its command line, as the operator starts it for a test.
class ProgramSession {
public:
    ProgramSession()
    {
        fs::create_directories(folder_.path() / "home");
        fs::create_directories(Paths::systemFolder());
        std::ofstream(Paths::inProgram(Paths::CardTypeFile)) << "MNI\r\n";
        fs::copy_file(fs::path(HARLO_DEMO_DIR) / "simcard.ini", Paths::inProgram(Paths::SimCardFile));
        fs::copy_file(fs::path(HARLO_DEMO_DIR) / "HARLO calibration.dat",
                      Paths::inSystem(Paths::CalibrationOutputFile));
        writeShortSetup(setupFile());

        auto prompt = std::make_unique<ScriptedPrompt>();
        prompt_ = prompt.get();
        Prompt::install(std::move(prompt));
        EventPump::install(&pump_);

        services_.database = std::make_unique<SqliteTestDatabase>(state);
        services_.acquisition = std::make_unique<AcquisitionService>(state);
        services_.source = std::make_unique<SourceService>();
        services_.testWindows = std::make_unique<TestWindows>(state, services_);
        services_.setup = makeProgramSetup(state, services_, true);
        services_.help = std::make_unique<NoHelp>();
        services_.analysis = std::make_unique<ZarnlAnalysisLibrary>();

        Paths::prepareProgramFolder();
        const QString commandLine = QString::fromStdString(setupFile().string());
        start_ = std::make_unique<ModMain>(state, services_, [this, commandLine] {
            auto window = std::make_unique<frmHARLOMain>(state, services_, screen_, commandLine);
            window->setProgramEnd([](int) {});
            return window;
        });
        start_->Main();
        window().resize(1000, 700);
        window().menus().setChecked("mnuShowBanner", false); // the banner would wait for a click
    }

    // The test windows go before the setup and the acquisition they use.
    ~ProgramSession()
    {
        start_.reset();
        services_.testWindows.reset();
        services_.setup.reset();
        EventPump::install(nullptr);
        Prompt::install(std::make_unique<ScriptedPrompt>());
    }

    fs::path setupFile() const { return folder_.path() / "Steady_A.harlo_setup"; }
    frmHARLOMain& window() { return *dynamic_cast<frmHARLOMain*>(start_->mainWindow()); }
    ScriptedPrompt& prompt() { return *prompt_; }

    TestWindowForm* testWindow()
    {
        for (QMdiSubWindow* frame : window().mdiArea()->subWindowList())
            if (auto* form = qobject_cast<TestWindowForm*>(frame->widget()))
                return form;
        return nullptr;
    }
    QMdiSubWindow* testFrame() { return qobject_cast<QMdiSubWindow*>(testWindow()->parentWidget()); }

    // The operator of a new installation tells the highest test number so far.
    void answerTestNumber()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* numbers = qobject_cast<frmTestNumber*>(widget);
            if (numbers && numbers->isVisible()) {
                numbers->numBox->setText(QStringLiteral("0"));
                numbers->setTestNumber->click();
            }
        }
    }

    // "Generate ASCII files" is ticked; a converter that cannot be started
    // (none is built beside the test) is only noted in the debug monitor, so
    // the operator is asked nothing at the test's end.
    void expectNoConverterMessage()
    {
        ASSERT_TRUE(prompt().allAnswersUsed());
        const auto& records = prompt().records();
        EXPECT_EQ(std::count_if(records.begin(), records.end(),
                                [](const ScriptedPrompt::Record& r) { return r.text.startsWith("No ASCII file"); }),
                  0);
    }

    // Start in the test window, and the test or replay runs to its end.
    void runToTheEnd()
    {
        testWindow()->cmdGraphics(StartButton)->click();
        EXPECT_TRUE(QTest::qWaitFor([this] { return state.TestStatus == 6; }, 60000)) << state.TestStatus;
    }

    // Whether the operator sees the window's Start: the window, its frame
    // and the button are all shown.
    bool startShown()
    {
        TestWindowForm* form = testWindow();
        return form && testFrame()->isVisible() && form->isVisible() && form->cmdGraphics(StartButton)->isVisible();
    }

    std::string status() { return window().sbStatusBar()->panelText(1).toStdString(); }

    // Every menu entry as the operator finds it: enabled, shown, checked.
    std::vector<std::string> menuStates()
    {
        std::vector<std::string> states;
        for (const MenuModel::Entry& entry : window().menus().entries())
            states.push_back(entry.name + (entry.enabled ? " enabled" : " disabled") +
                             (entry.visible ? "" : " hidden") + (entry.checked ? " checked" : ""));
        return states;
    }

    void screenshot(const char* name)
    {
        const QString path = QStringLiteral(HARLO_DISPLAY_TEST_PICTURES "/%1.png").arg(QLatin1String(name));
        EXPECT_TRUE(window().grab().save(path)) << path.toStdString();
    }

    AppState state;

private:
    TempFolder folder_;
    ScopedEnv home_{"HARLO_HOME", (folder_.path() / "home").string()};
    ScopedEnv system_{"HARLO_SYSTEM_DIR", (folder_.path() / "system").string()};
    ScopedEnv config_{"XDG_CONFIG_HOME", (folder_.path() / "config").string()};
    WideScreen screen_;
    QtEventPump pump_;
    ScriptedPrompt* prompt_ = nullptr;
    FrameServices services_;
    std::unique_ptr<ModMain> start_;
};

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

    // Test > Replay an existing test: the list offers the last test.
    QTimer::singleShot(0, [] {
        QWidget* list = QApplication::activeModalWidget();
        ASSERT_NE(list, nullptr);
        list->findChild<QPushButton*>(QStringLiteral("cmdReplay"))->click();
    });
    program.window().menuAction("mnuTestReplay")->trigger();
    EXPECT_EQ(program.status(), "Ready for replay of test #1...");
    EXPECT_TRUE(program.startShown());
    program.screenshot("replay_ready");
    program.runToTheEnd();
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.startShown(); }, 1000)) << "Start again after the replay";
    program.window().menuAction("mnuFileClose")->trigger();

    // File > New Test, and OK on the setup form.
    program.window().menuAction("mnuFileNew")->trigger();
    const auto buttons = program.window().findChildren<QPushButton*>(QStringLiteral("ComTestSetup_0"));
    const auto ok = std::find_if(buttons.begin(), buttons.end(), [](QPushButton* b) { return b->isVisible(); });
    ASSERT_NE(ok, buttons.end());
    (*ok)->click();
    EXPECT_EQ(program.status(), "Ready for test #2...");
    EXPECT_TRUE(program.startShown());
    program.screenshot("new_test_ready");
    program.runToTheEnd();
    EXPECT_EQ(program.state.CurrentTestNum, 2);
    program.expectNoConverterMessage();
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

QWidget* shownWindow(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    return nullptr;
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
    auto* status = qobject_cast<frmAdditionalInfo*>(shownWindow("frmAdditionalInfo"));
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
        QWidget* window = shownWindow(name);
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
