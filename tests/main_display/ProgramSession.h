#pragma once

// The program put together as main.cpp does, headless, on the simulated card
// of the demonstration with its setup file shortened to a test of about a
// second.

#include "AcquisitionService.h"
#include "AppState.h"
#include "FakeProcessLauncher.h"
#include "FrameServices.h"
#include "ImagePixels.h"
#include "ModMain.h"
#include "Paths.h"
#include "RawConnection.h"
#include "frmDebug.h"
#include "ProgramReportWindow.h"
#include "ProgramSetup.h"
#include "Prompt.h"
#include "QtEventPump.h"
#include "ScreenInfo.h"
#include "SetupSubsystem.h"
#include "SourceService.h"
#include "SqliteTestDatabase.h"
#include "StatusPanels.h"
#include "TempFolder.h"
#include "frmGraphics.h"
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
#include <functional>
#include <map>
#include <optional>

namespace harlo::testing {

namespace fs = std::filesystem;

class NoHelp final : public HelpViewer {
public:
    bool open(const fs::path&) override { return false; }
};

class WideScreen final : public ScreenInfo {
public:
    int widthPixels() const override { return 1280; }
    QRect availableGeometry() const override { return QRect(0, 0, 1280, 984); }
};

// The demonstration's setup with its lines that start with a key of
// `changes` given that key's value.
inline void writeSetup(const fs::path& file, const std::map<std::string, std::string>& changes)
{
    std::ifstream in(fs::path(HARLO_DEMO_DIR) / "Steady_A.harlo_setup", std::ios::binary);
    std::ofstream out(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        for (const auto& [key, value] : changes)
            if (line.rfind(key + " = ", 0) == 0)
                line = key + " = " + value + "\r";
        out << line << '\n';
    }
}

// The demonstration's setup with a countdown of a second and a test of 1.2 s
// (after the analysis has settled), for a load of the type given.
inline std::map<std::string, std::string> shortSetup(int loadType)
{
    return {{"Wait Time", "1"}, {"Default duration", "0.02"}, {"Load type", std::to_string(loadType)}};
}

// The program's shown window of class `Window`, and of the object name
// `name` when one is given.
template <typename Window = QWidget>
Window* shownTopLevel(const char* name = nullptr)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget);
            window && window->isVisible() && (!name || window->objectName() == QLatin1String(name)))
            return window;
    return nullptr;
}

// `open` opens a modal dialog and waits on it; meanwhile `answer` is given
// the dialog, and closes it.
inline void answerModal(const std::function<void(QWidget& dialog)>& answer, const std::function<void()>& open)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        seen = true;
        answer(*dialog);
    });
    open();
    EXPECT_TRUE(seen) << "no modal dialog opened";
}

// One run of the program in a program folder of its own, started with the
// setup file on its command line, as the operator starts it for a test.
class ProgramSession {
public:
    // loadType: 0 single phase, 1 three-phase delta, 2 three-phase.
    explicit ProgramSession(int loadType = 0) : ProgramSession(shortSetup(loadType)) {}
    // The setup file holds the demonstration's setup with `setup` changed;
    // with `commands`, the program runs them unattended from commands.lst.
    // `prepare` runs in the program's folders before the program starts.
    explicit ProgramSession(const std::map<std::string, std::string>& setup,
                            const std::optional<std::string>& commands = std::nullopt,
                            const std::function<void()>& prepare = {})
    {
        fs::create_directories(folder_.path() / "home");
        fs::create_directories(Paths::systemFolder());
        std::ofstream(Paths::inProgram(Paths::CardTypeFile)) << "MNI\r\n";
        fs::copy_file(fs::path(HARLO_DEMO_DIR) / "simcard.ini", Paths::inProgram(Paths::SimCardFile));
        fs::copy_file(fs::path(HARLO_DEMO_DIR) / "HARLO calibration.dat",
                      Paths::inSystem(Paths::CalibrationOutputFile));
        writeSetup(setupFile(), setup);
        if (commands)
            std::ofstream(Paths::inProgram(Paths::CommandFile), std::ios::binary) << *commands;
        if (prepare)
            prepare();

        auto prompt = std::make_unique<ScriptedPrompt>();
        prompt_ = prompt.get();
        Prompt::install(std::move(prompt));
        EventPump::install(&pump_);

        services_.database = std::make_unique<SqliteTestDatabase>(state);
        services_.acquisition = std::make_unique<AcquisitionService>(state);
        services_.source = std::make_unique<SourceService>();
        auto testWindows = std::make_unique<TestWindows>(state, services_);
        TestWindows& windows = *testWindows;
        services_.testWindows = std::move(testWindows);
        services_.setup = makeProgramSetup(state, services_, true);
        services_.help = std::make_unique<NoHelp>();
        services_.analysis = std::make_unique<ZarnlAnalysisLibrary>();
        auto launcher = std::make_unique<FakeProcessLauncher>();
        launcher_ = launcher.get();
        services_.launcher = std::move(launcher);
        report_ = std::make_unique<ProgramReportWindow>(state, windows, *services_.launcher);
        windows.setReportWindow(report_.get());

        Paths::prepareProgramFolder();
        const std::string commandLine = setupFile().string();
        start_ = std::make_unique<ModMain>(state, services_, [this, commandLine] {
            auto window = std::make_unique<frmHARLOMain>(state, services_, screen_, commandLine);
            window->setProgramEnd([this](int code) { exitCode = code; });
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
    TestWindows& testWindows() { return *dynamic_cast<TestWindows*>(services_.testWindows.get()); }
    AcquisitionService& acquisition() { return *dynamic_cast<AcquisitionService*>(services_.acquisition.get()); }
    frmHARLOMain& window() { return *dynamic_cast<frmHARLOMain*>(start_->mainWindow()); }
    SetupSubsystem& setup() { return *dynamic_cast<SetupSubsystem*>(services_.setup.get()); }
    ScriptedPrompt& prompt() { return *prompt_; }
    ProgramReportWindow& reportWindow() { return *report_; }
    // What the program started or opened: the report's viewers.
    FakeProcessLauncher& launcher() { return *launcher_; }

    frmGraphics* testWindow()
    {
        for (QMdiSubWindow* frame : window().mdiArea()->subWindowList())
            if (auto* form = qobject_cast<frmGraphics*>(frame->widget()))
                return form;
        return nullptr;
    }
    QMdiSubWindow* testFrame() { return qobject_cast<QMdiSubWindow*>(testWindow()->parentWidget()); }

    // The operator of a new installation tells the highest test number so far.
    void answerTestNumber()
    {
        if (frmTestNumber* numbers = shownTopLevel<frmTestNumber>()) {
            numbers->numBox->setText(QStringLiteral("0"));
            numbers->setTestNumber->click();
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

    // Test > Replay an existing test, and the last test chosen in the list
    // it offers.
    void chooseReplayOfLastTest()
    {
        answerModal([](QWidget& list) { list.findChild<QPushButton*>(QStringLiteral("cmdReplay"))->click(); },
                    [this] { window().menuAction("mnuTestReplay")->trigger(); });
    }

    // File > New Test, and OK on the setup form.
    void newTest()
    {
        window().menuAction("mnuFileNew")->trigger();
        const auto buttons = window().findChildren<QPushButton*>(QStringLiteral("ComTestSetup_0"));
        const auto ok = std::find_if(buttons.begin(), buttons.end(), [](QPushButton* b) { return b->isVisible(); });
        ASSERT_NE(ok, buttons.end());
        (*ok)->click();
    }

    // The test window's button with this caption, as the operator sees it.
    QPushButton* shownTestButton(const QString& caption)
    {
        for (QMdiSubWindow* frame : window().mdiArea()->subWindowList())
            for (QPushButton* button : frame->widget()->findChildren<QPushButton*>())
                if (button->isVisible() && button->text().remove(QLatin1Char('&')) == caption)
                    return button;
        return nullptr;
    }

    // Whether the operator sees the window's Start: the window, its frame
    // and the button are all shown.
    bool startShown()
    {
        frmGraphics* form = testWindow();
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
    // How the program ended, once it has.
    std::optional<int> exitCode;

private:
    TempFolder folder_;
    ScopedEnv home_{"HARLO_HOME", (folder_.path() / "home").string()};
    ScopedEnv system_{"HARLO_SYSTEM_DIR", (folder_.path() / "system").string()};
    ScopedEnv config_{"XDG_CONFIG_HOME", (folder_.path() / "config").string()};
    WideScreen screen_;
    QtEventPump pump_;
    ScriptedPrompt* prompt_ = nullptr;
    FakeProcessLauncher* launcher_ = nullptr;
    // Goes after the test windows, which hand it their tests.
    std::unique_ptr<ProgramReportWindow> report_;
    FrameServices services_;
    std::unique_ptr<ModMain> start_;
};

} // namespace harlo::testing
