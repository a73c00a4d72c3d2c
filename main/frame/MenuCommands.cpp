/*
 * Carries out the clicks on the main menus. click looks the entry's name up in a table of single
 * actions; a name not found there is split into a menu array and an index for clickElement, which
 * stores the chosen option in the state and moves the check mark. The file, report and help
 * methods talk to the user through Prompt and leave the work to the services, with the test mode,
 * file names and test numbers shared through AppState.
 */
#include "MenuCommands.h"

#include "AppState.h"
#include "FrameServices.h"
#include "MenuModel.h"
#include "OfficeViewer.h"
#include "Paths.h"
#include "Prompt.h"
#include "ReplayOpening.h"
#include "ShownFileName.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

namespace harlo {
namespace {

// An option's index is its position in these tables: the entry mnuRecall_n_3 has index 3 and so
// sets a recall size of 100.
constexpr std::array<int16_t, 7> RecallSizes = {0, 20, 50, 100, 200, 500, 1000};
constexpr std::array<int32_t, 6> HistoryLengths = {0, 100, 200, 500, 1000, 2000};
constexpr std::array<int16_t, 6> ReplayDelays = {0, 200, 500, 1000, 2000, 5000};
constexpr std::array<int16_t, 11> DisplayRates = {1, 2, 3, 5, 10, 25, 50, 100, 250, 500, -99};

const QString SetupFilter = QStringLiteral("HARLO Setup Files (*.harlo_setup)");
const QString DataFilter = QStringLiteral("HARLO Files (*.harlo_data)");

// The index comes from the text of an entry's name, so it is checked before use. Callers that ask
// here first leave state and check marks as they were when it throws.
template <typename T, std::size_t N>
T valueAt(const std::array<T, N>& values, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        throw std::out_of_range("no menu entry " + std::to_string(index));
    return values[static_cast<std::size_t>(index)];
}

QString folder(std::string_view name) { return QString::fromStdString(Paths::inProgram(name).string()); }

bool holdsSetupFile(const std::filesystem::path& folder)
{
    std::error_code error;
    // The error code overloads keep a missing or unreadable folder from throwing; it counts as
    // holding no setup file. Subfolders are not searched.
    for (auto entry = std::filesystem::directory_iterator(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (entry->path().extension() == Paths::SetupFileExtension)
            return true;
    }
    return false;
}

// Setups are saved in the setups folder. A program folder of an earlier
// version keeps the setups it saved in its root: there the dialog starts
// while the setups folder holds none.
QString setupsFolder()
{
    if (!holdsSetupFile(Paths::inProgram(Paths::AsciiSetupsFolder)) && holdsSetupFile(Paths::programFolder()))
        return QString::fromStdString(Paths::programFolder().string());
    return folder(Paths::AsciiSetupsFolder);
}

} // namespace

// The help viewer is dereferenced here, so services.help must be filled before this object is
// made.
MenuCommands::MenuCommands(AppState& state, MenuModel& menus, FrameServices& services, MenuCommandsHost& host)
    : state_(state), menus_(menus), services_(services), host_(host),
      help_(state.defaults.HelpFileName, *services.help)
{
}

// The table is built anew for each click, and its lambdas refer to the local setup, so they must
// not be kept beyond the return.
void MenuCommands::click(std::string_view name)
{
    SetupServices& setup = *services_.setup;
    const std::map<std::string_view, std::function<void()>> actions = {
        {"mnuFileNew", [&] { setup.FileAction(1); }},
        {"mnuFileOpen", [&] { openDataFile(); }},
        {"mnuFileOpenSeup", [&] { openSetupFile(); }},
        {"mnuFileClose", [&] { closeTest(); }},
        {"mnuSaveSetup", [&] { saveTestSetup(); }},
        {"mnuFileSave", [&] { saveTestData(); }},
        {"mnuFileSaveAs", [&] { saveTestDataAs(); }},
        {"mnuFileOpenReport", [&] { openReport(); }},
        {"mnuFilePrintReport", [&] { printReport(); }},
        {"mnuFileExit", [&] { host_.closeMainWindow(); }},
        {"mnuCopyTop", [&] { setup.EditAction(1); }},
        {"mnuCopyBottom", [&] { setup.EditAction(2); }},
        {"mnuEditSetup", [&] { setup.EditAction(3); }},
        {"mnuEditHF", [&] { setup.showHeaderFooterEditor(); }},
        {"mnuViewSetup", [&] { setup.ViewAction(1); }},
        {"mnuViewTestList", [&] { setup.ViewAction(2); }},
        {"mnuCalHistory", [&] { services_.acquisition->showCalibrationSummary(); }},
        {"mnuStatusWindow", [&] { host_.show_status_window(); }},
        {"mnuNewRef", [&] { menus_.setChecked("mnuNewRef", !menus_.checked("mnuNewRef")); }},
        {"mnuASCII", [&] { menus_.setChecked("mnuASCII", !menus_.checked("mnuASCII")); }},
        {"mnuShowBanner", [&] { menus_.setChecked("mnuShowBanner", !menus_.checked("mnuShowBanner")); }},
        {"mnuP1", [&] { clickElement("mnuP", 1); }},
        {"mnuP2", [&] { clickElement("mnuP", 2); }},
        {"mnuP3", [&] { clickElement("mnuP", 3); }},
        {"mnuTestPerform", [&] { setup.TestAction(1); }},
        {"mnuTestReplay", [&] { setup.TestAction(2); }},
        {"mnuSelTestList", [&] { setup.showTestListForSetup(); }},
        {"mnuFixedValues", [&] { setup.showFixedValuesFromMenu(); }},
        {"mnuHarmsData",
         [&] { services_.testWindows->showSummaryGrid(SummaryGrid::CurrentHarmonics, "Harmonics Data"); }},
        {"mnuVHarmData",
         [&] { services_.testWindows->showSummaryGrid(SummaryGrid::VoltageHarmonics, "Voltage Harmonics"); }},
        {"mnuParamData", [&] { services_.testWindows->showSummaryGrid(SummaryGrid::Parameters, "rms_summary"); }},
        {"mnuHelpContents", [&] { showHelp(false); }},
        {"mnuHelpSearch", [&] { showHelp(true); }},
        {"mnuHelpAbout", [&] { host_.showAboutBox(); }},
    };
    if (const auto action = actions.find(name); action != actions.end()) {
        action->second();
        return;
    }
    // The index follows the last underscore: mnuRecall_n_3 gives the array mnuRecall_n and the
    // index 3.
    const std::size_t cut = name.rfind('_');
    int index = -1;
    if (cut != std::string_view::npos)
        std::from_chars(name.data() + cut + 1, name.data() + name.size(), index);
    // A name without an underscore, or with no number after it, leaves index at -1 and ends here.
    if (index < 0)
        throw std::invalid_argument("no action for the menu entry " + std::string(name));
    clickElement(name.substr(0, cut), index);
}

// Where the value comes from a table, valueAt runs before checkOnly, so an index out of range
// throws with the old check mark still in place.
void MenuCommands::clickElement(std::string_view array, int index)
{
    if (array == "mnuP") {
        for (int i = 1; i <= 3; ++i)
            menus_.setChecked("mnuP" + std::to_string(i), i == index);
    } else if (array == "mnuRecallType_n") {
        menus_.checkOnly(array, index);
        // The stored type counts from 1, so index 0 gives type 1; the history label below stores
        // the index itself.
        state_.RecallType = index + 1;
    } else if (array == "mnuRecall_n") {
        state_.RecallSize = valueAt(RecallSizes, index);
        menus_.checkOnly(array, index);
    } else if (array == "mnuHistX") {
        menus_.checkOnly(array, index);
        state_.HistXLabel = index;
    } else if (array == "mnuHistLen_n") {
        state_.HistoryLength = valueAt(HistoryLengths, index);
        menus_.checkOnly(array, index);
        // A chart of no points cannot be drawn: it gets one.
        services_.testWindows->setHistoryChartPoints(state_.HistoryLength == 0 ? 1 : state_.HistoryLength);
    } else if (array == "mnuReplayDelay_n") {
        state_.ReplayDelay = valueAt(ReplayDelays, index);
        menus_.checkOnly(array, index);
    } else if (array == "mnuDisplayRate_n") {
        DisplayFreqClicked(static_cast<int16_t>(index));
    } else {
        throw std::invalid_argument("no action for the menu entry " + std::string(array));
    }
}

// A negative index sets the rate to 1 and greys the whole menu, leaving the check marks alone.
// click refuses negative indexes, so this case is for direct callers. A valid index enables the
// menu again.
void MenuCommands::DisplayFreqClicked(int16_t index)
{
    if (index < 0) {
        state_.DisplayRate = 1;
        menus_.setEnabled("mnuDisplayRate", false);
        return;
    }
    state_.DisplayRate = valueAt(DisplayRates, index);
    menus_.checkOnly("mnuDisplayRate_n", index);
    menus_.setEnabled("mnuDisplayRate", true);
}

// A cancelled dialog gives an empty name and changes nothing. openStoredTest must succeed before
// ByPass goes on with the file; when it fails, the reason it left in why is shown and ByPass is
// not called.
void MenuCommands::openDataFile()
{
    const QString chosen = Prompt::instance().openFileName(QStringLiteral("Open data file"),
                                                           folder(Paths::DataFilesFolder), DataFilter);
    if (chosen.isEmpty())
        return;
    const std::string path = fileShownAs(chosen).string();

    if (std::string why; !openStoredTest(state_, *services_.analysis, path, "", &why)) {
        Prompt::instance().message(QString::fromStdString(host_.caption()),
                                   QStringLiteral("The data file %1 cannot be read: %2.")
                                       .arg(chosen, QString::fromStdString(why)),
                                   PromptButtons::Ok, PromptIcon::Critical);
        return;
    }
    services_.setup->ByPass("File");
}

void MenuCommands::openSetupFile()
{
    const QString path = Prompt::instance().openFileName(QStringLiteral("Open setup file"), setupsFolder(), SetupFilter);
    if (path.isEmpty())
        return;
    // A file that was not loaded must not be taken over as the setup.
    if (!services_.setup->loadSetupFile(fileShownAs(path).string()))
        return;
    // Set before ByPass runs, so that the live test mode is already in place; a cancelled dialog
    // or a failed load does not get here.
    state_.TestMode = 2;
    services_.setup->ByPass("File");
}

// The impedance call depends on the flag, so the flag is cleared only after that check, whether or
// not the call was made. The source's verified mark is dropped at each close.
void MenuCommands::closeTest()
{
    services_.setup->FileAction(3);
    if (state_.FlickerImpedanceOn && state_.setup.Interface_method != 0 && state_.setup.cal.System_code == 3)
        services_.source->qv_SetImpedance(0, 0, false);
    state_.FlickerImpedanceOn = false;
    services_.source->clearSourceVerified();
}

// While the setup form is open with its OK showing, saveSetupTemp runs first, ahead of writing the
// setup file.
void MenuCommands::saveTestSetup()
{
    if (state_.SetupFormOpen && services_.setup->setupFormOkVisible())
        services_.setup->saveSetupTemp();
    services_.setup->saveSetupFile("Generic");
}

void MenuCommands::saveTestData()
{
    // A test without a file name yet goes through Save As, which asks for one.
    if (state_.SaveDataName.empty())
        saveTestDataAs();
    else
        services_.setup->FileAction(4);
}

void MenuCommands::saveTestDataAs()
{
    const QString path = Prompt::instance().saveFileName(QStringLiteral("Save test data As"),
                                                         folder(Paths::DataFilesFolder), DataFilter);
    // The answer replaces the stored name even when cancelled, so a later Save asks for a name
    // again.
    state_.SaveDataName = path.toStdString();
    // Cancelled: nothing to save under an empty name.
    if (!state_.SaveDataName.empty())
        services_.setup->FileAction(5);
}

// The document of the current test, when a report of it was made in this
// run and its document is still there, and the test is still the one whose
// report the test window's Report makes.
std::optional<std::filesystem::path> MenuCommands::currentReport()
{
    const std::filesystem::path document =
        Paths::inProgram(Paths::ReportFolder) /
        Paths::reportFileName(state_.CurrentTestNum, Paths::ReportDocumentExtension);
    const std::optional<ReportedTest> test = services_.testWindows->reportedTest();
    // Both numbers default to 0, so their equality alone does not show that a report was made; the
    // document must exist too. In turn, a document on disk does not count unless its test is the
    // one last reported.
    if (test && state_.CurrentTestNum == state_.LastReportTestNum && std::filesystem::exists(document))
        return document;
    Prompt::instance().message(QString::fromStdString(host_.caption()), whyNoReport(test));
    return std::nullopt;
}

// A test aborted before it had results has no report to make, nor has a
// measuring run beside which no test was kept: Report stays greyed, and
// asking for one would lead nowhere. The test is the one Report makes the
// report of, not the measuring run that may have ended since.
QString MenuCommands::whyNoReport(const std::optional<ReportedTest>& test) const
{
    // A missing test must be ruled out first, since the next condition reads its status. An
    // aborted test that does have results falls through to the request to generate the report.
    if (!test)
        return QStringLiteral("There is no report to make: %1.").arg(QLatin1String(OnlyMeasuredText));
    if (test->status == AppState::TestAborted && !test->hasResults)
        return QStringLiteral("Test #%1 was aborted before it had results: it has no report.")
            .arg(state_.CurrentTestNum);
    return QStringLiteral("Please generate report for this test first.");
}

void MenuCommands::openReport()
{
    // currentReport has already told the user why there is none, so an empty result needs no
    // second message.
    const auto document = currentReport();
    if (document && !services_.launcher->openDocument(*document))
        Prompt::instance().message(QString::fromStdString(host_.caption()),
                                   QStringLiteral("No application of the desktop opens %1.")
                                       .arg(QString::fromStdString(document->filename().string())),
                                   PromptButtons::Ok, PromptIcon::Warning);
}

void MenuCommands::printReport()
{
    const auto document = currentReport();
    if (!document)
        return;
    // print returns a text only when it failed, and that text is what the user sees.
    if (const auto failure = OfficeViewer(*services_.launcher).print(*document))
        Prompt::instance().message(QString::fromStdString(host_.caption()), QString::fromStdString(*failure),
                                   PromptButtons::Ok, PromptIcon::Warning);
}

// An empty help file name gets a message here, because HELPAPI would open nothing and say nothing.
// Context 0 has no page of its own there and so shows the contents.
void MenuCommands::showHelp(bool index)
{
    if (state_.defaults.HelpFileName.empty()) {
        Prompt::instance().message(QString::fromStdString(host_.caption()),
                                   QStringLiteral("Unable to display Help Contents. There is no Help associated "
                                                  "with this project."),
                                   PromptButtons::Ok, PromptIcon::Information);
        return;
    }
    if (index)
        help_.help_index();
    else
        help_.help_contents(0);
}

} // namespace harlo
