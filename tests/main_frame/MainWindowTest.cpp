/*
 * Drives the real main window against the fake services: its load, the unattended run by command
 * file, closing, the status bar, the menus, the about box and help. A window is built first and
 * loads itself when its caption is set, so everything that steers the load has to be scripted
 * before that. Results are read from the shared call log, the application state, the prompts shown
 * and the exit code caught by the fixture. Several tests run a table of cases and clear the log,
 * and where needed the state, between them. The last test goes through ModMain and so covers the
 * whole start-up.
 */
#include "Clock.h"
#include "ExitCodes.h"
#include "FrameFixture.h"
#include "HELPAPI.h"
#include "ModMain.h"
#include "Paths.h"
#include "ScreenInfo.h"
#include "ScreenUnits.h"
#include "Settings.h"
#include "StatusPanels.h"
#include "frmAbout.h"
#include "frmDebug.h"
#include "frmHelp.h"
#include "clsDiskIO.h"
#include "frmHARLOMain.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace harlo {
namespace {

namespace fs = std::filesystem;
using testing::CallLog;
using testing::FrameFixture;

// A screen of a chosen width with proportions of 4 to 3 and a panel of 28 pixels on top. For a
// width of 1024 the height is 768, which leaves an area of 1024 x 740 that starts at y = 28.
class FixedScreen final : public ScreenInfo {
public:
    int widthPixels() const override { return width; }
    QRect availableGeometry() const override { return QRect(0, 28, width, width * 3 / 4 - 28); }
    int width = 1024;
};

class MainWindow : public FrameFixture {
protected:
    // Builds the window without loading it, for tests that expect the load to throw. The program
    // end set here notes the exit code, so endedWith stays empty until a close has really gone
    // through. The window must not outlive the fixture, to which the lambda points.
    std::unique_ptr<frmHARLOMain> window(const std::string& commandLine = {})
    {
        auto w = std::make_unique<frmHARLOMain>(state, services, screen, commandLine);
        w->setProgramEnd([this](int code) { endedWith = code; });
        return w;
    }
    // Loads the window as start-up does and returns it.
    std::unique_ptr<frmHARLOMain> loaded(const std::string& commandLine = {})
    {
        auto w = window(commandLine);
        // Setting the caption is what runs the load.
        w->setCaption("HARLOL");
        return w;
    }
    // Has to be called before the load, which opens the command file and decides from it whether
    // the run is unattended.
    void withCommandFile(const std::string& content) { writeFile(Paths::inProgram(Paths::CommandFile), content); }

    // Saves a picture of the window into the build folder for a person to
    // look at.
    static void savePicture(QWidget* window, const char* name)
    {
        const QString path = QStringLiteral(HARLO_FRAME_TEST_PICTURES "/%1.png").arg(QLatin1String(name));
        // Checks that the picture could be written, not what it shows.
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    }

    FixedScreen screen;
    std::optional<int> endedWith;
};

// The warning starts below 800 pixels: 799 still warns and 800 does not. In all cases the window
// fills the available area and the load ends in a new test.
TEST_F(MainWindow, LoadWithoutArgumentPlacesTheWindowAndOpensANewTest)
{
    struct Case {
        int screenWidth;
        bool warns;
    } cases[] = {{640, true}, {799, true}, {800, false}, {1024, false}};
    for (const Case& c : cases) {
        log.clear();
        screen.width = c.screenWidth;
        // The prompts of earlier cases stay on record, so the number shown by this load is the
        // difference.
        const std::size_t promptsBefore = prompt().records().size();
        // The answer has to be ready in advance, because the prompt appears inside loaded().
        if (c.warns)
            prompt().answer(PromptAnswer::Ok);
        auto w = loaded();
        EXPECT_EQ(prompt().records().size() - promptsBefore, c.warns ? 1u : 0u) << c.screenWidth;
        if (c.warns) {
            EXPECT_EQ(prompt().records().back().text.toStdString(),
                      "This software is best with 800x600 or higher resolution.  Please make adjustment if possible.");
        }
        // The screen's area, without its panel: the test windows show whole.
        EXPECT_EQ(w->geometry(), screen.availableGeometry());
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(log, CallLog{"setup.FileAction 1"});
        EXPECT_TRUE(state.Interactive);
        EXPECT_FALSE(w->Timer1().isActive());
    }
}

// The command file makes the run unattended: Interactive goes off and Timer1 is started. If the
// setup does not load, ByPass is not called and the test mode stays 0, yet the last test number is
// already stored, since it is read first.
TEST_F(MainWindow, ASetupFileOnTheCommandLineIsTakenOver)
{
    struct Case {
        bool commandFile;
        bool loads;
        CallLog calls;
        bool interactive;
        bool timer;
        int32_t testMode;
    } cases[] = {
        {false, true, {"database.lastTestNumber", "setup.loadSetupFile  /lab/my setup.harlo_setup", "setup.ByPass File"},
         true, false, 2},
        {true, true, {"database.lastTestNumber", "setup.loadSetupFile  /lab/my setup.harlo_setup", "setup.ByPass File"},
         false, true, 2},
        {false, false, {"database.lastTestNumber", "setup.loadSetupFile  /lab/my setup.harlo_setup"}, true, false, 0},
    };
    for (const Case& c : cases) {
        log.clear();
        state.TestMode = 0;
        // Undoes the case before: an open command file or one left on disk would make this run
        // unattended as well.
        state.commandFile.close();
        fs::remove(Paths::inProgram(Paths::CommandFile));
        if (c.commandFile)
            withCommandFile("0\r\n");
        setup().loads = c.loads;
        database().lastTest = 41;
        // The leading blank is why the expected log line has two blanks before the path.
        auto w = loaded(" /lab/my setup.harlo_setup"); // used unchanged, blanks included
        EXPECT_EQ(log, c.calls);
        EXPECT_EQ(state.Interactive, c.interactive);
        EXPECT_EQ(w->Timer1().isActive(), c.timer);
        EXPECT_EQ(state.commandFile.isOpen(), c.commandFile);
        EXPECT_EQ(state.TestMode, c.testMode);
        EXPECT_EQ(state.CurrentTestNum, 41);
    }
}

// A setup file that is not loaded, or a take-over that fails on the way
// (the test database unreadable, the card's calibration missing): without a
// test set up the run would wait for ever.
TEST_F(MainWindow, AnUnattendedRunWhoseSetupIsNotTakenOverEndsAtOnce)
{
    // The first case ends because the setup file is refused, with no message expected here. In the
    // second the database read throws, so a message has to be answered before the program ends.
    struct Case {
        bool setupLoads;
        const char* databaseFailure;
        const char* lastMessage;
    } cases[] = {
        {false, "", nullptr},
        {true, "no such table: Test_summary",
         "HARLOL: The setup file /lab/old.harlo_setup cannot be taken over.\r\nno such table: Test_summary"},
    };
    for (const Case& c : cases) {
        log.clear();
        state.commandFile.close();
        withCommandFile("1, 0\r\nvolt 230\r\n");
        setup().loads = c.setupLoads;
        database().readFailure = c.databaseFailure;
        if (c.lastMessage)
            prompt().answer(PromptAnswer::Ok);
        // Created outside the try block, so the timer can still be checked after the load has
        // thrown.
        auto w = window("/lab/old.harlo_setup");
        try {
            w->setCaption("HARLOL");
            // Reached only if the load returns normally, which would leave the run waiting.
            ADD_FAILURE() << "an unattended run must not go on without its setup";
        } catch (const ProgramEndRequested& end) {
            EXPECT_EQ(end.exitCode(), ExitFailed);
        }
        if (c.lastMessage) {
            EXPECT_EQ(promptTexts().back(), c.lastMessage);
        }
        EXPECT_EQ(std::count(log.begin(), log.end(), "setup.ByPass File"), 0);
        EXPECT_FALSE(w->Timer1().isActive());
    }
}

// The mode text goes to panel 6, which is hidden when SimuMode is 2. The setting is stored as text
// and has to arrive in the state as a number.
TEST_F(MainWindow, ModePanelSettingsAndIcon)
{
    state.ModeText = "SIMU. OR REPLAY";
    Settings::save("Norvale", "HARLO Settings", "Send RST CMD", "1");
    auto w = loaded();
    EXPECT_TRUE(w->sbStatusBar()->panelVisible(6));
    EXPECT_EQ(w->sbStatusBar()->panelText(6), QStringLiteral("SIMU. OR REPLAY"));
    EXPECT_EQ(state.SendRST, 1);

    state.SimuMode = 2;
    state.ModeText = "REPLAY ONLY";
    auto replayOnly = loaded();
    EXPECT_FALSE(replayOnly->sbStatusBar()->panelVisible(6));
}

// A real test on the simulated card says so beside its run mode; the mode's
// text, which the test's files keep, stays as it was.
TEST_F(MainWindow, ARealTestOnASimulatedCardIsMarked)
{
    struct Case {
        const char* mode;
        bool realAD;
        bool simulated;
        int16_t simuMode;
        bool marked;
    } cases[] = {
        {"REAL TEST", true, true, 0, true},
        {"REAL TEST", true, false, 0, false},
        {"SIMU. OR REPLAY", false, false, 1, false},
        {"REPLAY ONLY", false, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode + std::string(c.simulated ? " on a simulated card" : ""));
        state.ModeText = c.mode;
        state.RealAD = c.realAD;
        state.SimuMode = c.simuMode;
        acquisition().simulated = c.simulated;
        auto w = loaded();
        EXPECT_EQ(w->sbStatusBar()->simulatedCardShown(), c.marked);
        // In replay-only mode the panel is hidden, so its text is not checked.
        if (c.simuMode != 2) {
            EXPECT_EQ(w->sbStatusBar()->panelText(6), QString::fromLatin1(c.mode));
        }
        if (c.marked) {
            w->show();
            savePicture(w.get(), "real-test-on-a-simulated-card");
        }
    }
}

// What the load left undone is said in the operator's words, and so is
// what went wrong.
TEST_F(MainWindow, AnErrorInAPartOfTheLoadIsNamedAndEndsTheLoad)
{
    // A text that is no number makes the settings part of the load fail. The message names the
    // part first and the cause on the next line.
    Settings::save("Norvale", "HARLO Settings", "Send RST CMD", "yes");
    prompt().answer(PromptAnswer::Ok);
    auto w = loaded();
    EXPECT_EQ(promptTexts().back(), "HARLOL: The run mode and the program's settings cannot be set.\r\n"
                                    "The setting \"Send RST CMD\" is not a number: \"yes\"");

    // The bad setting is still stored from the first half. The setup file comes earlier in the
    // load and ends it, so its message is the last one and a single answer is enough.
    database().readFailure = "no such table: Test_summary";
    state.ModeText = "REAL TEST";
    prompt().answer(PromptAnswer::Ok);
    auto broken = loaded("/lab/a.harlo_setup");
    EXPECT_EQ(promptTexts().back(),
              "HARLOL: The setup file /lab/a.harlo_setup cannot be taken over.\r\nno such table: Test_summary");
    EXPECT_EQ(broken->sbStatusBar()->panelText(6), QString()) << "the load ended with the setup file";
    broken->showWindow();
    EXPECT_TRUE(broken->isVisible()) << "the window still opens";
}

// The handler stops the timer and starts one test. Which kind it starts follows the test category
// at the moment of firing, not at the load: category 1 gives harmonics and, after the change,
// category 2 gives flicker.
TEST_F(MainWindow, Timer1RunsOneCommandGroupPerEnabling)
{
    withCommandFile("1, 0\r\nvolt 230\r\n0\r\n");
    state.setup.test_cat = 1;
    auto w = loaded("/lab/a.harlo_setup");
    ASSERT_TRUE(w->Timer1().isActive());
    EXPECT_EQ(w->Timer1().interval(), 5000);
    log.clear();

    // Called directly, so that the test does not wait for the interval of 5000 ms.
    w->Timer1_Timer();
    EXPECT_FALSE(w->Timer1().isActive()) << "one firing per enabling";
    state.setup.test_cat = 2;
    w->Timer1().start(); // the end of the test enables it again
    w->Timer1_Timer();
    EXPECT_EQ(log, (CallLog{"testWindows.start_click harmonics", "testWindows.start_click flicker"}));

    log.clear();
    // Now the real timer is used. With an interval of 1 ms and a wait of 50 ms, a timer that kept
    // repeating would leave more than one line in the log.
    w->Timer1().setInterval(1);
    w->Timer1().start();
    QTest::qWait(50);
    EXPECT_EQ(log, CallLog{"testWindows.start_click flicker"}) << "the timer fires once and stops";
}

// An end of the program shows its message after the test's records (a
// frequency out of range, an error in the analysis): Timer1, enabled before
// it and firing while the message is open, starts no command group, which
// would end the program under the unanswered message.
TEST_F(MainWindow, Timer1StartsNoCommandGroupOnceTheProgramEnds)
{
    withCommandFile("1, 0\r\nvolt 230\r\n0\r\n");
    state.setup.test_cat = 1;
    auto w = loaded("/lab/a.harlo_setup");
    log.clear();
    // The callback stands for the open message: the end of the program has begun but has not
    // thrown yet. The timer firing at this point must leave the log empty.
    EXPECT_THROW(ProgramEnd::nowTelling(ExitFailed,
                                        [&](const std::string&) {
                                            w->Timer1().start();
                                            w->Timer1_Timer();
                                        }),
                 ProgramEndRequested);
    EXPECT_TRUE(log.empty()) << log.front();
    // The exception was caught, so the program goes on after all. The block on command groups must
    // not outlast the end that was asked for.
    w->Timer1().start();
    w->Timer1_Timer();
    EXPECT_EQ(log, CallLog{"testWindows.start_click harmonics"}) << "a program that goes on runs its groups";
}

// With category 2 and system code 1, closing switches the LUMET off at the source. The placement
// is stored in twips, as text with a blank in front.
TEST_F(MainWindow, UnloadStoresThePlacementAndBypassesTheImpedanceNetwork)
{
    state.setup.test_cat = 2;
    state.setup.cal.System_code = 1;
    auto w = loaded();
    w->showWindow();
    w->move(0, 0);
    // Drops the calls made by the load, so that the comparison covers the close alone.
    log.clear();
    w->close();
    EXPECT_EQ(log, CallLog{"source.qv_SetLUMET off"});
    EXPECT_EQ(endedWith, ExitNormal);
    const QString left = Settings::get("HARLOL", "Settings", "MainLeft");
    const QString width = Settings::get("HARLOL", "Settings", "MainWidth");
    EXPECT_EQ(width, QStringLiteral(" %1").arg(pixelsToTwips(w->frameGeometry().width())));
    EXPECT_FALSE(left.isEmpty());
}

TEST_F(MainWindow, AMinimisedWindowStoresNoPlacement)
{
    auto w = loaded();
    w->showMinimized();
    w->close();
    EXPECT_EQ(endedWith, ExitNormal);
    EXPECT_TRUE(Settings::get("HARLOL", "Settings", "MainLeft").isEmpty());
    // Reading the last line is allowed because the load has logged at least its new test, so the
    // log is not empty.
    EXPECT_TRUE(log.end()[-1] != "source.qv_SetLUMET off") << "a harmonics setup leaves the network alone";
}

// A window that refuses to close, as a test window does while its test runs.
class BusyWindow final : public QWidget {
protected:
    // An ignored close event tells Qt to keep the widget open, and the main window's own close has
    // to respect that.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

TEST_F(MainWindow, ARunningTestKeepsTheProgramOpen)
{
    auto w = loaded();
    w->showWindow();
    // The sub-window takes ownership of the widget, so neither is deleted by hand.
    QMdiSubWindow* sub = w->mdiArea()->addSubWindow(new BusyWindow);
    sub->show();
    w->close();
    EXPECT_FALSE(endedWith.has_value());
    EXPECT_TRUE(w->isVisible());
}

// An unattended run that cannot go on closes the window as the operator
// does: its windows are asked first, the next command-file step never comes,
// and the program ends with the run's exit code.
TEST_F(MainWindow, ClosingTheProgramWithAnExitCodeGoesThroughTheNormalClose)
{
    auto w = loaded();
    w->showWindow();
    QMdiSubWindow* sub = w->mdiArea()->addSubWindow(new QWidget);
    sub->show();
    // Started on purpose: a timer that was not running could not show that closing stops it.
    w->Timer1().start();
    w->closeProgram(ExitFailed);
    EXPECT_EQ(endedWith, ExitFailed);
    EXPECT_FALSE(sub->isVisible()) << "the windows inside closed first";
    EXPECT_FALSE(w->Timer1().isActive());
}

// A test window that refuses while its test runs.
class RunningTestWindow final : public QWidget {
public:
    bool running = true;

protected:
    // Accepts the close as soon as running is false, so one window can play both the refusal and
    // the later consent.
    void closeEvent(QCloseEvent* event) override { event->setAccepted(!running); }
};

// The exit code given to closeProgram holds for that attempt alone. After the refusal it has to be
// forgotten, or a later close by the operator would end the program with ExitFailed although
// nothing failed then.
TEST_F(MainWindow, AProgramCloseThatARunningTestRefusesKeepsTheNormalExitCode)
{
    auto w = loaded();
    w->showWindow();
    auto* test = new RunningTestWindow;
    w->mdiArea()->addSubWindow(test)->show();
    w->closeProgram(ExitFailed);
    EXPECT_FALSE(endedWith.has_value());
    test->running = false;
    w->close();
    EXPECT_EQ(endedWith, ExitNormal);
}

TEST_F(MainWindow, StatusPanelsAreWrittenAndADoubleClickShowsTheDebugMonitor)
{
    auto w = loaded();
    // Needed for the visibility checks below, because the clicks are meant for a window that is
    // shown.
    w->showWindow();
    StatusPanels* bar = w->sbStatusBar();
    EXPECT_EQ(bar->panelText(1), QStringLiteral("Status"));
    EXPECT_EQ(bar->panelText(2), QString(25, QLatin1Char(' ')));
    EXPECT_TRUE(bar->panelText(3).startsWith(QStringLiteral("POWER IS OFF")));
    EXPECT_FALSE(bar->panelText(4).isEmpty());
    EXPECT_FALSE(bar->panelText(5).isEmpty());
    bar->setPanelText(1, QStringLiteral("Ready for test # 12"));
    EXPECT_EQ(bar->Panels(1)->text(), QStringLiteral("Ready for test # 12"));

    // The writers fill the monitor before anybody looks at it.
    frmDebug& monitor = w->debugMonitor();
    // Written while the monitor is hidden. The text and the line must still be there when it is
    // first shown, so it has to exist before anybody opens it.
    monitor.setText(0, QStringLiteral("117"));
    monitor.addLine(QStringLiteral("Gapped before 42"));
    EXPECT_FALSE(monitor.isVisible());

    QTest::mouseDClick(bar->Panels(3), Qt::LeftButton);
    EXPECT_TRUE(monitor.isVisible());
    EXPECT_EQ(monitor.windowTitle(), QStringLiteral("For debug"));
    EXPECT_EQ(monitor.Text1(0)->text(), QStringLiteral("117"));
    EXPECT_EQ(monitor.List1()->item(0)->text(), QStringLiteral("Gapped before 42"));

    QTest::mouseClick(monitor.Command1(), Qt::LeftButton);
    EXPECT_FALSE(monitor.isVisible()) << "Hide me";
    QTest::mouseDClick(bar->Panels(6), Qt::LeftButton);
    EXPECT_TRUE(monitor.isVisible()) << "any panel shows it again";
    // Hiding and showing must keep the same object, or the lines collected so far would be lost.
    EXPECT_EQ(&w->debugMonitor(), &monitor) << "one monitor for the run";
}

// The date and the time in the one form of every window, whatever the
// machine's language: no month-first dates, no 12-hour clock.
TEST_F(MainWindow, StatusBarShowsTheDateAndTheTimeInTheOneForm)
{
    struct Case {
        QDateTime now;
        const char* date;
        const char* time;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 14), QTime(23, 4, 5)), "2026-12-14", "23:04:05"},
        {QDateTime(QDate(2027, 1, 5), QTime(9, 5, 7)), "2027-01-05", "09:05:07"},
    };
    // Holds the default locale of the process, which is put back at the end so that later tests
    // are not affected.
    const QLocale saved;
    // A locale that would give month-first dates and a 12-hour clock, so the expected texts can
    // appear only if the panels ignore it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    VirtualClock clock;
    Clock::install(&clock);
    for (const Case& c : cases) {
        // The clock counts from the epoch while the expected texts are local time, so the
        // conversion goes through QDateTime. The second case has one-digit parts and shows that
        // they are filled up with zeros.
        clock.setTime(Clock::TimeOfDay(std::chrono::milliseconds(c.now.toMSecsSinceEpoch())));
        auto w = loaded();
        EXPECT_EQ(w->sbStatusBar()->panelText(4).toStdString(), c.date);
        EXPECT_EQ(w->sbStatusBar()->panelText(5).toStdString(), c.time);
    }
    // The virtual clock is a local object, so it has to be taken out before it goes out of scope.
    Clock::install(nullptr);
    QLocale::setDefault(saved);
}

TEST(DebugMonitor, BufferBehindTurnsRedAboveFiveAndStaysRed)
{
    frmDebug monitor("harlozarnl.chm");
    // Reads the palette anew at each call, so every check sees the present colour.
    auto colour = [&] { return monitor.Text1(frmDebug::BufferBehind)->palette().color(QPalette::Base); };
    EXPECT_EQ(colour(), paletteColor(15));
    monitor.setText(frmDebug::BufferBehind, QStringLiteral("5"));
    EXPECT_EQ(colour(), paletteColor(15)) << "exactly 5 is not behind";
    monitor.setText(frmDebug::BufferBehind, QStringLiteral("6"));
    EXPECT_EQ(colour(), paletteColor(12));
    // Neither a fall back to 0 nor a write to another field takes the mark away.
    monitor.setText(frmDebug::BufferBehind, QStringLiteral("0"));
    monitor.setText(2, QStringLiteral("13"));
    EXPECT_EQ(colour(), paletteColor(12)) << "it stays red until the window is made again";
    EXPECT_TRUE(monitor.bufferBehindMarked());
    // The mark belongs to the object: a newly made monitor starts with the plain colour again.
    EXPECT_EQ(frmDebug("harlozarnl.chm").Text1(frmDebug::BufferBehind)->palette().color(QPalette::Base),
              paletteColor(15));
}

// The actions of the real menu bar have to follow the menu model after each event, and a click has
// to travel back into the state and the check marks.
TEST_F(MainWindow, MenuActionsMirrorTheInterfaceState)
{
    auto w = loaded();
    state.TestMode = 2;
    w->UpdateUIState("Test Started");
    for (const char* menu : {"mnuFile", "mnuEdit", "mnuView", "mnuOptions", "mnuTest", "mnuHelp"})
        EXPECT_FALSE(w->menuAction(menu)->isVisible()) << menu;
    w->UpdateUIState("Test Completed");
    EXPECT_TRUE(w->menuAction("mnuFile")->isVisible());
    EXPECT_FALSE(w->menuAction("mnuRecallSize")->isEnabled());
    EXPECT_EQ(w->menuAction("mnuEditSetup")->text(), QStringLiteral("Edit Test &Setup"));

    // The entries of this group exclude each other: choosing number 2 sets the delay to 500 and
    // takes the mark from number 0.
    w->menuAction("mnuReplayDelay_n_2")->trigger();
    EXPECT_EQ(state.ReplayDelay, 500);
    EXPECT_TRUE(w->menuAction("mnuReplayDelay_n_2")->isChecked());
    EXPECT_FALSE(w->menuAction("mnuReplayDelay_n_0")->isChecked());
    // Qt toggles a checkable action on each trigger, so the window has to set the mark again or
    // the second click would remove it.
    w->menuAction("mnuReplayDelay_n_2")->trigger();
    EXPECT_TRUE(w->menuAction("mnuReplayDelay_n_2")->isChecked()) << "a second click keeps the choice";
    w->DisplayFreqClicked(-1);
    EXPECT_FALSE(w->menuAction("mnuDisplayRate")->isEnabled());
    EXPECT_EQ(w->menuAction("mnuFileNew")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
}

TEST_F(MainWindow, AboutBoxShowsTheVersionAndHasNoSystemInformation)
{
    auto w = loaded();
    w->showWindow();
    std::string version, title, description;
    bool modal = false;
    // The menu action below does not return while the modal box is open. This call is queued
    // beforehand and runs inside the box's own event loop, where it reads the labels and closes
    // the box again.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        modal = about->isModal();
        version = about->lblVersion()->text().toStdString();
        title = about->lblTitle()->text().toStdString();
        description = about->lblDescription()->text().toStdString();
        // The system information button shows a prompt at once, so the answer has to be there
        // before the click.
        prompt().answer(PromptAnswer::Ok);
        about->findChild<QPushButton*>("cmdSysInfo")->click();
        // Ends the box's event loop, which lets the trigger below return.
        about->findChild<QPushButton*>("cmdOK")->click();
    });
    w->menuAction("mnuHelpAbout")->trigger();
    EXPECT_TRUE(modal);
    EXPECT_EQ(version, "Version 2.40.3");
    EXPECT_EQ(title, "HARLOL");
    EXPECT_EQ(description, "HARLOL is an application for harmonics and flicker tests\n"
                           "(for EN 61000-3-2 and EN 61000-3-3 compliance tests)");
    EXPECT_EQ(promptTexts().back(), "HARLOL: System Information Is Unavailable At This Time");
}

// Help > Contents and Search show the shipped pages in a window of the
// program's own: no desktop launcher is needed.
TEST_F(MainWindow, HelpShowsTheShippedPagesInTheProgramsOwnWindow)
{
    auto* help = new frmHelp;
    // The services take ownership of the real help window and drop the fake one. The plain pointer
    // stays usable as long as they keep it.
    services.help.reset(help);
    state.defaults.HelpFileName = "harlozarnl.chm";
    auto w = loaded();
    w->showWindow();
    QTextBrowser* page = help->txtHelp();

    w->menuAction("mnuHelpContents")->trigger();
    // The click further down is aimed at a position in the laid-out page, so the window has to be
    // on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(page->source().fileName(), QStringLiteral("contents.html"));
    EXPECT_EQ(help->windowTitle(), QStringLiteral("HARLO Help - Contents"));
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("HARLO: harmonics and flicker tests")));
    savePicture(help, "help-contents");

    // A click on the page's "Index" link moves within the window.
    QTextCursor link = page->document()->find(QStringLiteral("Index"));
    ASSERT_FALSE(link.isNull());
    // Moves the cursor two characters into the word, so that the click lands on the link and not
    // at its edge. Setting the position also drops the selection.
    link.setPosition(link.selectionStart() + 2);
    QTest::mouseClick(page->viewport(), Qt::LeftButton, Qt::NoModifier, page->cursorRect(link).center());
    EXPECT_EQ(page->source().fileName(), QStringLiteral("index.html"));
    EXPECT_TRUE(page->isBackwardAvailable());

    w->menuAction("mnuHelpContents")->trigger();
    EXPECT_EQ(page->source().fileName(), QStringLiteral("contents.html"));
    w->menuAction("mnuHelpSearch")->trigger();
    EXPECT_EQ(page->source().fileName(), QStringLiteral("index.html"));
    // The setup form's Help button asks for its topic.
    HELPAPI(state.defaults.HelpFileName, *services.help).help_contents(20);
    EXPECT_EQ(page->source().fileName(), QStringLiteral("setup.html"));
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(prompt().records().empty()) << "help says nothing of its own";
}

// A missing page is reported by the return value and opens nothing. The same window then opens an
// existing page, so the refusal leaves it usable.
TEST_F(MainWindow, AHelpPageThatIsNotThereOpensNoWindow)
{
    frmHelp help;
    EXPECT_FALSE(help.open(path("nowhere/contents.html")));
    EXPECT_FALSE(help.isVisible());
    EXPECT_TRUE(help.open(HELPAPI::pageFor(HELPAPI::DisplayIndex, 0)));
    EXPECT_TRUE(help.isVisible());
}

TEST_F(MainWindow, ShippedFilesGiveTheBrandItsPictures)
{
    // Has to come before the defaults are read, because the fixture's program folder starts out
    // with nothing but an empty database folder.
    Paths::prepareProgramFolder();
    clsDiskIO defaults;
    EXPECT_TRUE(defaults.LoadDefaults(state.defaults).empty());
    EXPECT_EQ(state.defaults.HelpFileName, "harlozarnl.chm");
    EXPECT_EQ(state.defaults.RS232Delay, 20);

    auto w = loaded();
    EXPECT_FALSE(w->windowIcon().isNull());
    // The help file name selects the brand: the two boxes differ in that argument alone, yet get
    // pictures 32 and 64 pixels wide and different window icons.
    frmAbout own(state.defaults.HelpFileName, w.get());
    EXPECT_EQ(own.Image1()->pixmap().width(), 32) << "the program's icon";
    frmAbout oem("kalto.chm", w.get());
    EXPECT_EQ(oem.Image1()->pixmap().width(), 64) << "the OEM product line picture";
    EXPECT_FALSE(oem.windowIcon().cacheKey() == own.windowIcon().cacheKey());
}

TEST_F(MainWindow, StartUpShowsTheRealMainWindow)
{
    writeFile(Paths::inProgram(Paths::CardTypeFile), "MNI\r\n");
    writeFile(Paths::inProgram(Paths::DefaultsFile), "HelpFile =harlozarnl.chm\r\n");
    acquisition().card = {6, 99};
    // Start-up gets a function that makes the window instead of the window itself, so ModMain
    // decides when it is built. It comes from window() and is not loaded yet; the load runs when
    // ModMain sets the caption.
    ModMain start(state, services, [&]() -> std::unique_ptr<StartUpWindow> { return window(); });
    start.Main();
    // Start-up knows the window just as a StartUpWindow, so the cast also proves that the real
    // class was built.
    auto* w = dynamic_cast<frmHARLOMain*>(start.mainWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(state.objMainForm, w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("HARLOL"));
    EXPECT_EQ(w->sbStatusBar()->panelText(6), QStringLiteral("REAL TEST"));
    // The log keeps the order of the calls, so comparing the two positions tells which call came
    // first.
    const auto fileNew = std::find(log.begin(), log.end(), "setup.FileAction 1");
    const auto dmax = std::find(log.begin(), log.end(), "setup.selectDmaxEntry 3");
    EXPECT_LT(fileNew, dmax) << "the window's load runs at the caption, before the dmax default";
}

} // namespace
} // namespace harlo
