/*
 * Takes the program through start-up in a fixed order: settings, database, card file, calibration
 * and run mode, then the visible window. The steps pass their results on through the shared
 * AppState, so a step may rely on what earlier ones stored there. ModMain also hands itself to the
 * calibration loading as the RunModeSelector, which is how SelectRunMode gets its turn. A problem
 * the program can live with is shown and start-up goes on; the others end the process through
 * stopStartUp().
 */
#include "ModMain.h"

#include "AppState.h"
#include "BackupRedirect.h"
#include "ExitCodes.h"
#include "FrameServices.h"
#include "Paths.h"
#include "ProgramEnd.h"
#include "ProgramInfo.h"
#include "Prompt.h"
#include "SystemFile.h"
#include "Text.h"

#include <QString>
#include <stdexcept>

namespace harlo {
namespace {

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }
QString applicationTitle() { return QString::fromLatin1(ProgramInfo::Title); }

PromptAnswer tell(const QString& title, const QString& message, PromptButtons buttons = PromptButtons::Ok,
                  PromptIcon icon = PromptIcon::None)
{
    return Prompt::instance().message(title, message, buttons, icon);
}

// Does not return, so the code after a call can count on the condition that was tested.
[[noreturn]] void stopStartUp() { ProgramEnd::now(ExitFailed); }

// The two names are compared exactly, including case. ReadBackupDir() tests the same names itself,
// so a new brand has to be added in both places.
bool isBrand(const std::string& helpFileName)
{
    return helpFileName == "harlozarnl.chm" || helpFileName == "kalto.chm";
}

} // namespace

ModMain::ModMain(AppState& state, FrameServices& services, MainWindowFactory createMainWindow)
    : state_(state), services_(services), createMainWindow_(std::move(createMainWindow))
{
}

void ModMain::Main()
{
    // Created first but shown last: setCaptions() needs the window, while the operator should not
    // see it before start-up has succeeded.
    mainWindow_ = createMainWindow_();

    state_.TestStatus = -99;
    state_.TestDataReady = false;
    state_.StatusWindowOpen = false;
    state_.HarmonicsWindowOpen = false;
    state_.FlickerWindowOpen = false;
    state_.SetupFormOpen = false;
    state_.ReportTestNum = 0;

    // The defaults come first because the next steps read them: GetRawData decides the flag file
    // and HelpFileName the backup folder. That folder in turn decides which database is opened.
    loadDefaults();
    setRawDataSwitch();
    ReadBackupDir();
    openDatabase();
    state_.objOEM.checkOEM();
    state_.HelpFile = state_.defaults.HelpFileName.empty()
                          ? std::filesystem::path()
                          : Paths::programFolder() / state_.defaults.HelpFileName;
    // Runs before the calibration, so a missing card file ends the program before any card is
    // probed through SelectRunMode().
    requireCardFile();
    services_.source->loadPanel(state_.defaults.HelpFileName);
    loadCalibration();
    setCaptions();
    services_.setup->selectDmaxEntry(3); // "4%"
    mainWindow_->showWindow();
}

void ModMain::loadDefaults()
{
    const std::vector<clsDiskIO::Problem> problems = state_.objDiskIO.LoadDefaults(state_.defaults);
    // The analysis library reads these two with every harmonics call.
    state_.harmonicVar.voltage_page = state_.defaults.VoltagePage;
    state_.harmonicVar.ignore_below_5w = state_.defaults.IgnoreBelow5W;
    if (const std::string& whyNot = state_.objDiskIO.whyNotRead(); !whyNot.empty())
        tell(applicationTitle(),
             QStringLiteral("The defaults file %1 cannot be read: %2. Every setting keeps its default.")
                 .arg(text(Paths::inProgram(Paths::DefaultsFile).string()), text(whyNot)),
             PromptButtons::Ok, PromptIcon::Warning);
    if (problems.empty())
        return;
    // A line that cannot be read must not pass unnoticed: the settings after
    // it are still read, and this line's setting keeps its default.
    QString message = QStringLiteral("These lines of %1 cannot be read; their settings keep their defaults:")
                          .arg(QString::fromLatin1(Paths::DefaultsFile.data(), Paths::DefaultsFile.size()));
    // The number is filled in before the text, so a percent sign in the faulty line is not taken
    // for a place marker. The line is converted from Windows-1252 because text() expects UTF-8.
    for (const clsDiskIO::Problem& problem : problems)
        message += QStringLiteral("\nline %1: %2").arg(problem.lineNumber).arg(text(cp1252ToUtf8(problem.line)));
    tell(applicationTitle(), message, PromptButtons::Ok, PromptIcon::Warning);
}

void ModMain::setRawDataSwitch()
{
    const std::filesystem::path flag = Paths::inSystem(Paths::WriteDataFlag);
    // The file's presence is the switch. Append mode keeps what is already there, so each start
    // with the setting on adds one more line.
    if (state_.defaults.GetRawData) {
        // Errors here are ignored: the switch is a diagnostic aid.
        if (FilePtr file = openSystemFileForWrite(flag, CreateMode::Append))
            std::fputs("RECORD RAW DATA\r\n", file.get());
        return;
    }
    // A flag file left behind would keep the switch on against the setting, so here, unlike when
    // writing it, a failure ends start-up.
    if (!removeSystemFile(flag)) {
        tell(applicationTitle(), QStringLiteral("The flag file %1 cannot be deleted.").arg(text(flag.string())),
             PromptButtons::Ok, PromptIcon::Critical);
        stopStartUp();
    }
}

void ModMain::ReadBackupDir()
{
    // Cleared first, so that a help file name of neither brand leaves no folder from an earlier
    // call.
    state_.BackupDir.clear();
    std::string_view redirect;
    if (state_.defaults.HelpFileName == "harlozarnl.chm")
        redirect = Paths::MainBackupRedirect;
    else if (state_.defaults.HelpFileName == "kalto.chm")
        redirect = Paths::OemBackupRedirect;
    else
        return;
    state_.BackupDir = readBackupDir(redirect);
}

void ModMain::openDatabase()
{
    // An empty BackupDir means the program folder. Otherwise the database is taken from the backup
    // folder, and the operator is told so before it is opened.
    if (state_.BackupDir.empty()) {
        state_.TestDbPath = Paths::inProgram(Paths::TestDatabase);
    } else {
        state_.TestDbPath = std::filesystem::path(state_.BackupDir) / Paths::TestDatabase;
        tell(applicationTitle(), QStringLiteral("Backup directory is ") + text(state_.BackupDir));
    }
    // Without its database the program could run no test and store nothing.
    std::string error;
    if (!services_.database->open(state_.TestDbPath, error)) {
        tell(applicationTitle(),
             QStringLiteral("The test database %1 cannot be opened: %2").arg(text(state_.TestDbPath.string()), text(error)),
             PromptButtons::Ok, PromptIcon::Critical);
        stopStartUp();
    }
}

void ModMain::requireCardFile()
{
    // Only the file's existence is tested here, not its contents.
    if (std::filesystem::exists(Paths::inProgram(Paths::CardTypeFile)))
        return;
    // No card selection utility is built here: the message says what to
    // write instead.
    tell(QStringLiteral("Required a selected A/D card"),
         QStringLiteral("No A/D card is chosen: the program folder %1 holds no %2.\n"
                        "Its first word names the card family: MNI for an NI-DAQmx card, NI for an NI-DAQ or "
                        "DATAQ card, EXACQ for an Exacq card.\n"
                        "Without lab hardware, %3 beside it makes a simulated card of that family "
                        "(scripts/demo/%3 is the demonstration's).\n"
                        "The README's section \"Choosing the A/D card\" shows both, and how to start the program "
                        "directly.")
             .arg(text(Paths::programFolder().string()),
                  text(std::string(Paths::CardTypeFile)), text(std::string(Paths::SimCardFile))));
    stopStartUp();
}

// Whatever exception derived from std::exception the loading throws ends in replay mode instead of
// ending the program. The handler sets each run mode field again, because SelectRunMode() may
// already have stored values for a real card.
void ModMain::loadCalibration()
{
    try {
        services_.acquisition->LoadCalibration(Paths::inSystem(Paths::CalibrationImportFile), *this);
    } catch (const std::exception& error) {
        // The run mode may be half set: only replay is safe now.
        services_.acquisition->setNoCard();
        state_.RealAD = false;
        // Of the values stored in this class, 0 goes with a real card, 1 with simulation or replay
        // and 2 with replay only.
        state_.SimuMode = 2;
        state_.ModeText = ModeReplayOnly;
        tell(applicationTitle(),
             QStringLiteral("The calibration could not be loaded: %1\nThe program can only be used for replay.")
                 .arg(QString::fromLocal8Bit(error.what())),
             PromptButtons::Ok, PromptIcon::Warning);
    }
}

void ModMain::setCaptions()
{
    // With another help file name the window's caption and ProductCaption stay as they are.
    if (!isBrand(state_.defaults.HelpFileName))
        return;
    mainWindow_->setCaption(ProgramInfo::Title);
    state_.ProductCaption = ProgramInfo::ProductName;
}

// Probes for a card, stores the mode in RealAD, SimuMode and ModeText, and returns the card's
// serial, or 0 for simulation. With a card found, no lastOperParam2 gives a real test, 0 gives
// real or replay, and another value such as 7 asks the operator.
int32_t ModMain::SelectRunMode(std::optional<int32_t> lastOperParam2)
{
    const CardProbe probe = services_.acquisition->DetectADCard();
    auto simulation = [this] {
        services_.acquisition->setNoCard();
        state_.RealAD = false;
        state_.SimuMode = 1;
        state_.ModeText = ModeSimuOrReplay;
        return 0;
    };
    auto real = [this, &probe](const char* modeText) {
        state_.RealAD = true;
        state_.SimuMode = 0;
        state_.ModeText = modeText;
        return probe.serial;
    };

    if (probe.cardCode == 0) {
        state_.RealAD = false;
        // A cause the probe can name takes the place of the reboot advice.
        const QString message = probe.noCardCause.empty()
                                    ? QStringLiteral("         The A/D card is not working or does not exist.\n"
                                                     "         You may need to reboot if the card worked earlier.\n"
                                                     "         For file replay, click OK to continue.")
                                    : text(probe.noCardCause) +
                                          QStringLiteral("\nFor file replay, click OK to continue.");
        const PromptAnswer answer = tell(QStringLiteral("A/D card non-operational or no A/D card exists"), message,
                                         PromptButtons::OkCancel);
        // Any answer but Ok ends the program, so closing the question without agreeing does not
        // slip into simulation.
        if (answer != PromptAnswer::Ok)
            stopStartUp();
        return simulation();
    }
    // Tests whether a value was given at all; a given 0 is a different case and is handled next.
    if (!lastOperParam2)
        return real(ModeRealTest);
    if (*lastOperParam2 == 0)
        return real(ModeRealOrReplay);
    const PromptAnswer answer =
        tell(QStringLiteral("Real A/D or Simulation mode?"),
             QStringLiteral("The HARLO has found a working A/D card. Do you want to run HARLO in real mode?"),
             PromptButtons::YesNo);
    // Only a clear Yes selects the real card. Otherwise simulation() also sets the acquisition to
    // no card, although one was found.
    return answer == PromptAnswer::Yes ? real(ModeRealTest) : simulation();
}

std::string ModMain::BytesToString(std::span<const uint8_t> elements, int16_t n)
{
    // The last four of the n elements are not part of the text, so below 5 nothing is left. The
    // test also keeps n - 4 positive for the unsigned cast below.
    if (n < 5)
        return {};
    // For n = 10 this takes 6 bytes, or 4 if the span holds only 4. The result can be longer than
    // that, since a Windows-1252 byte above 127 takes more than one byte in UTF-8.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n - 4), elements.size());
    return cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(elements.data()), count));
}

} // namespace harlo
