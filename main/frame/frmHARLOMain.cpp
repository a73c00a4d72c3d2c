/*
 * Runs the main window from its first use to the end of the program. The first setCaption or
 * showWindow triggers the load, which either takes over a setup file from the command line or
 * opens a new test, and then applies the run mode and the settings. If a command file was found,
 * Interactive is off and the timer starts the test window. Menu clicks, timer steps and the saving
 * at close run through guarded, which turns ordinary errors into a message. Closing asks the inner
 * windows first and then hands exitCode_ to endProgram_.
 */
#include "frmHARLOMain.h"

#include "AppState.h"
#include "DialogOwner.h"
#include "EditionIcon.h"
#include "ExitCodes.h"
#include "FrameServices.h"
#include "Logic_checks.h"
#include "MenuBarBinding.h"
#include "NumberText.h"
#include "Paths.h"
#include "PictureFile.h"
#include "ProgramEnd.h"
#include "ProgramInfo.h"
#include "Prompt.h"
#include "ScreenInfo.h"
#include "ScreenUnits.h"
#include "Settings.h"
#include "StatusPanels.h"
#include "frmAbout.h"
#include "frmDebug.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <algorithm>
#include <stdexcept>

namespace harlo {
namespace {

QString applicationTitle() { return QString::fromLatin1(ProgramInfo::Title); }

void tell(const QString& text, PromptIcon icon = PromptIcon::None)
{
    Prompt::instance().message(applicationTitle(), text, PromptButtons::Ok, icon);
}

// Twips as the settings store keeps them: a blank before a positive number.
QString twipsText(int pixels)
{
    // Zero and negative values get no blank: 300 gives " 300", -60 gives "-60".
    const int twips = pixelsToTwips(pixels);
    return (twips > 0 ? QStringLiteral(" ") : QString()) + QString::number(twips);
}

} // namespace

// menuCommands_ receives menus_, so menus_ must stay declared before it in the class: members are
// built in the order of their declaration, not of this list.
frmHARLOMain::frmHARLOMain(AppState& state, FrameServices& services, const ScreenInfo& screen, std::string commandLine)
    : state_(state), services_(services), screen_(screen), commandLine_(std::move(commandLine)),
      menus_(MenuModel::standard()), menuCommands_(state, menus_, services, *this),
      endProgram_([](int code) { QCoreApplication::exit(code); })
{
    state_.objMainForm = this;
    setObjectName(QStringLiteral("frmHARLOMain"));
    setWindowTitle(QStringLiteral("MDIForm1"));

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(mdiArea_);

    menuBar_ = new MenuBarBinding(menus_, menuBar(), [this](const std::string& name) {
        guarded([this, &name] { menuCommands_.click(name); });
    });

    statusBar_ = new StatusPanels(this);
    setStatusBar(statusBar_);
    connect(statusBar_, &StatusPanels::panelDoubleClicked, this, [this] { guarded([this] { showDebugMonitor(); }); });

    timer1_.setObjectName(QStringLiteral("Timer1"));
    // Sets the interval only. The timer is started by showRunModeAndSettings, and just for a run
    // without an operator.
    timer1_.setInterval(5000);
    connect(&timer1_, &QTimer::timeout, this, &frmHARLOMain::Timer1_Timer);
}

frmHARLOMain::~frmHARLOMain()
{
    // The pointer is cleared only while it still names this window, so that another main window
    // registered since then keeps its place.
    if (state_.objMainForm == this)
        state_.objMainForm = nullptr;
}

void frmHARLOMain::setCaption(const std::string& caption)
{
    // The load runs first, so that a title set during it cannot replace the one given here.
    ensureLoaded();
    setWindowTitle(QString::fromStdString(caption));
}

void frmHARLOMain::showWindow()
{
    ensureLoaded();
    // Taking a setup file over in the load opens this window's dialogs
    // before it shows: the test number of a first start, the instruction
    // window of an inrush or 24 x dmax test.
    showBehindItsDialogs(*this);
}

QAction* frmHARLOMain::menuAction(const std::string& name) const { return menuBar_->action(name); }

frmDebug& frmHARLOMain::debugMonitor()
{
    // Created on first use and kept for later calls. This window is its Qt parent and deletes it,
    // so debug_ must not be deleted by hand.
    if (!debug_)
        debug_ = new frmDebug(state_.defaults.HelpFileName, this);
    return *debug_;
}

void frmHARLOMain::UpdateUIState(std::string_view event)
{
    harlo::UpdateUIState(event, menus_, state_, *services_.source);
}

void frmHARLOMain::DisplayFreqClicked(int16_t index) { menuCommands_.DisplayFreqClicked(index); }

void frmHARLOMain::closeTest()
{
    guarded([this] { menuCommands_.closeTest(); });
}

void frmHARLOMain::ensureLoaded()
{
    if (loaded_)
        return;
    // Set before the load, not after it: the load opens dialogs and runs menu commands, and a call
    // that comes back here meanwhile must not start a second load. A load that fails is not
    // repeated either.
    loaded_ = true;
    Form_Load();
}

void frmHARLOMain::Form_Load()
{
    state_.Interactive = true;
    if (!commandLine_.empty()) {
        bool takenOver = false;
        const QString setupFile = QString::fromLocal8Bit(commandLine_.c_str());
        // Two results are kept apart: loadedPart is false when a step threw, which the operator
        // has then been told, while takenOver is also false when the setup file was refused
        // without an exception. In that second case an interactive run still goes on to the run
        // mode and settings below.
        const bool loadedPart = loadPart(QStringLiteral("The setup file %1 cannot be taken over.").arg(setupFile),
                                         [this, &takenOver] { takenOver = applyCommandLine(); });
        // An unattended run whose setup was not taken over would test with
        // a blank one, or wait for ever: nobody is there to mend it.
        if (!takenOver && !state_.Interactive)
            ProgramEnd::now(ExitFailed);
        if (!loadedPart)
            return;
    } else {
        // Without a setup file the setup form of a new test waits for the
        // operator.
        screen_.requireSeenWindow(applicationTitle());
        if (!loadPart(QStringLiteral("The window cannot be fitted to the screen."), [this] { screenCheck(); }))
            return;
        if (!loadPart(QStringLiteral("The setup form of a new test cannot be opened."),
                      [this] { menuCommands_.click("mnuFileNew"); }))
            return;
    }
    loadPart(QStringLiteral("The run mode and the program's settings cannot be set."),
             [this] { showRunModeAndSettings(); });
}

bool frmHARLOMain::loadPart(const QString& notDone, const std::function<void()>& steps)
{
    // The two named exceptions are caught first and passed on, so that the general handler below
    // cannot turn a requested program end or an unexpected prompt into a mere message.
    try {
        steps();
        return true;
    } catch (const ProgramEndRequested&) {
        throw;
    } catch (const UnexpectedPrompt&) {
        throw;
    } catch (const std::exception& error) {
        // What start-up left undone, then why.
        tell(notDone + QStringLiteral("\r\n") + QString::fromLocal8Bit(error.what()));
        return false;
    }
}

bool frmHARLOMain::applyCommandLine()
{
    const std::filesystem::path commands = Paths::inProgram(Paths::CommandFile);
    if (std::filesystem::exists(commands)) {
        // Switched off before the command file is opened: if opening it or any later step fails,
        // Form_Load sees an unattended run and ends the program with ExitFailed instead of
        // waiting.
        state_.Interactive = false;
        if (!state_.commandFile.open(commands))
            throw std::runtime_error("The command file " + commands.string() +
                                     " cannot be read: " + state_.commandFile.problem() + ".");
    }
    // Without a last test number, CurrentTestNum keeps the value it had.
    if (const std::optional<int32_t> last = services_.database->lastTestNumber())
        state_.CurrentTestNum = *last;
    // A refused file leaves TestMode as it was and skips ByPass, but the changes to Interactive
    // and CurrentTestNum above remain.
    if (!services_.setup->loadSetupFile(commandLine_))
        return false;
    state_.TestMode = 2;
    services_.setup->ByPass("File");
    return true;
}

void frmHARLOMain::screenCheck()
{
    // Only a notice: at 799 pixels the message appears and the fitting goes on, at 800 there is
    // none.
    if (screen_.widthPixels() < 800)
        tell(QStringLiteral("This software is best with 800x600 or higher resolution.  Please make adjustment if "
                            "possible."));
    // The window takes the screen's area, so that the test windows inside
    // it show whole; one that is left to the operator to enlarge cuts them.
    const QRect available = screen_.availableGeometry();
    // With no usable area reported, a fixed size at the top left corner stands in, since an empty
    // rectangle would leave nothing to see.
    if (available.isEmpty()) {
        move(0, 0);
        resize(800, 620);
        return;
    }
    setGeometry(available);
    // The maximized flag is added to the present state, so that other state flags are kept.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void frmHARLOMain::showRunModeAndSettings()
{
    // With SimuMode 2, panel 6 is hidden and its text left alone, and the simulated card is not
    // shown whatever the other conditions say.
    const bool replayOnly = state_.SimuMode == 2;
    statusBar_->setPanelVisible(6, !replayOnly);
    if (!replayOnly)
        statusBar_->setPanelText(6, QString::fromStdString(state_.ModeText));
    // "REAL TEST" on a simulated card must not pass for a test of the lab's
    // card.
    statusBar_->showSimulatedCard(!replayOnly && state_.RealAD && services_.acquisition &&
                                  services_.acquisition->cardSimulated());
    // Started before the setting is read: a bad setting throws below and is told by loadPart, but
    // the timer is already running by then.
    if (!state_.Interactive)
        timer1_.start();
    const QString sendRst = Settings::get(QStringLiteral("Norvale"), QStringLiteral("HARLO Settings"),
                                          QStringLiteral("Send RST CMD"), QStringLiteral("0"));
    // A missing setting reads as "0" and passes. Text that is no 16-bit number throws, which
    // leaves SendRST unchanged and the window icon unset.
    const std::optional<int16_t> rst = toInt16(sendRst.toStdString());
    if (!rst)
        throw std::runtime_error("The setting \"Send RST CMD\" is not a number: \"" + sendRst.toStdString() + "\"");
    state_.SendRST = *rst;
    const std::string_view icon = oemEdition(state_.defaults.HelpFileName) ? Paths::OemIcon : Paths::ProgramIcon;
    setWindowIcon(readIcon(Paths::inProgram(icon)));
}

void frmHARLOMain::Timer1_Timer()
{
    // Stopped first, so that one start gives one step: a step that opens a message keeps the event
    // loop running, and another tick could otherwise begin a second step inside it.
    timer1_.stop();
    // The program is ending (its message may be open now): no command group
    // starts after it.
    if (ProgramEnd::begun())
        return;
    guarded([this] {
        services_.testWindows->start_click(state_.setup.test_cat != 2 ? TestWindowKind::Harmonics
                                                                      : TestWindowKind::Flicker);
    });
}

void frmHARLOMain::show_status_window() { services_.testWindows->showStatusWindow(); }

void frmHARLOMain::showDebugMonitor()
{
    frmDebug& monitor = debugMonitor();
    monitor.show();
    monitor.raise();
}

void frmHARLOMain::closeEvent(QCloseEvent* event)
{
    // The windows inside are asked first: a test window refuses while its
    // test runs, and then the program stays.
    mdiArea_->closeAllSubWindows();
    const QList<QMdiSubWindow*> children = mdiArea_->subWindowList();
    // Visibility decides, not the length of the list, because a closed window can stay in the list
    // as a hidden one. One window still visible means it refused, and nothing has been saved or
    // ended yet.
    if (std::any_of(children.begin(), children.end(), [](QMdiSubWindow* w) { return w->isVisible(); })) {
        event->ignore();
        return;
    }
    // An error in here is shown to the operator, and the window closes all the same, since guarded
    // returns normally afterwards.
    guarded([this] {
        // A minimized window has no useful frame to come back to, so the place saved earlier is
        // left standing.
        if (!isMinimized()) {
            const QRect frame = frameGeometry();
            const QString app = applicationTitle();
            const QString section = QStringLiteral("Settings");
            Settings::save(app, section, QStringLiteral("MainLeft"), twipsText(frame.x()));
            Settings::save(app, section, QStringLiteral("MainTop"), twipsText(frame.y()));
            Settings::save(app, section, QStringLiteral("MainWidth"), twipsText(frame.width()));
            Settings::save(app, section, QStringLiteral("MainHeight"), twipsText(frame.height()));
        }
        if (state_.setup.test_cat == 2 && state_.setup.cal.System_code == 1)
            services_.source->qv_SetLUMET(false);
    });
    event->accept();
    // exitCode_ is 0 unless closeProgram has set another code just before.
    endProgram_(exitCode_);
}

void frmHARLOMain::closeProgram(int exitCode)
{
    timer1_.stop();
    // Must be set before close(), because closeEvent hands it on during that call. If an inner
    // window refuses, the code goes back to normal, so that a later close by the operator does not
    // report the old one. The timer stays stopped.
    exitCode_ = exitCode;
    if (!close())
        exitCode_ = ExitNormal;
}

void frmHARLOMain::guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ProgramEndRequested&) {
        throw;
    } catch (const UnexpectedPrompt&) {
        throw;
    } catch (const std::exception& error) {
        // The program stays alive: the operator sees what failed.
        tell(QString::fromLocal8Bit(error.what()), PromptIcon::Critical);
    }
}

void frmHARLOMain::showAboutBox()
{
    frmAbout about(state_.defaults.HelpFileName, this);
    about.exec();
}

void frmHARLOMain::closeMainWindow() { close(); }

std::string frmHARLOMain::caption() const { return windowTitle().toStdString(); }

} // namespace harlo
