/*
 * Runs one report from its input file to a viewable document and keeps the state that the window
 * shows: label, view buttons and closed flag. GeneratReport prepares, builds and checks the
 * document in turn, and each outcome ends in show or fail. Both of these reach the observer, which
 * reads the state back through the accessors. Every way of closing goes through close, which gives
 * back what the report held.
 */
#include "ReportWindowModel.h"

#include "AppState.h"
#include "MenuModel.h"
#include "OfficeViewer.h"
#include "Paths.h"
#include "ProgramInfo.h"
#include "Prompt.h"
#include "ReportSteps.h"
#include "ReportTestWindow.h"

#include <system_error>

namespace harlo {
namespace {

std::string productText(const char* text) { return std::string(ProgramInfo::ProductName) + text; }

} // namespace

ReportWindowModel::ReportWindowModel(AppState& app, MenuModel& menus, ReportSteps& steps,
                                     ProcessLauncher& launcher, int32_t testNumber, ReportTestWindow& testWindow)
    : app_(app), menus_(menus), steps_(steps), launcher_(launcher), testNumber_(testNumber),
      testWindow_(testWindow), label_(productText(" is preparing data for report generation..."))
{
}

std::optional<std::string_view> ReportWindowModel::iconFile(std::string_view helpFileName)
{
    // The comparison is exact, case included; a name that matches neither keeps the window's own
    // icon.
    if (helpFileName == "harlo30.chm")
        return Paths::Harlo30Icon;
    if (helpFileName == "mervik.chm")
        return Paths::OemPicture;
    return std::nullopt;
}

void ReportWindowModel::GeneratReport()
{
    const ReportResult prepared = steps_.prepare(testNumber_, testWindow_);
    if (!prepared.ok) {
        fail(prepared.error);
        return;
    }
    // Set before the build, because the failure message, the size check and both view methods use
    // this path.
    document_ = std::filesystem::path(prepared.file).replace_extension(Paths::ReportDocumentExtension);
    show(productText(" is generating report in the background...\r\n"
                     "[View Report] buttons will be enabled when the report is generated."));

    const BuildOutcome built = steps_.build(prepared.file);
    if (!built.ok) {
        fail(built.description + ": " + document_.string());
        return;
    }
    std::error_code error;
    // The error_code overload keeps a file system error from throwing. A document of zero bytes
    // counts as not completed, even though the build reported success.
    if (std::filesystem::file_size(document_, error) == 0 && !error) {
        show("Report generation couldn't be completed automatically.\r\n"
             "Please try to use the report tool to create it manually.");
        // The window stays open here with both view buttons still disabled.
        startReportProgram();
        return;
    }
    app_.LastReportTestNum = testNumber_;
    // Both flags must be set before show, whose observer call makes the window read them.
    viewMS_ = true;
    viewOO_ = OfficeViewer(launcher_).available();
    show("Report generation is completed.\r\n"
         "Please view report or close this window before starting a new test.");
}

void ReportWindowModel::viewMS()
{
    if (!launcher_.openDocument(document_)) {
        // A viewer that does not start leaves the window open, so the operator can still try the
        // other button.
        message(ProgramInfo::Title, "No application of the desktop opens " + document_.filename().string() + ".");
        return;
    }
    close();
}

void ReportWindowModel::viewOO()
{
    if (const auto failure = OfficeViewer(launcher_).view(document_)) {
        message(ProgramInfo::Title, *failure);
        return;
    }
    close();
}

void ReportWindowModel::close()
{
    // The observer may close the window, whose close event calls this method again; the flag, set
    // before anything else is done, ends that second call at once.
    if (closed_)
        return;
    closed_ = true;
    testWindow_.enableReportAndStart();
    menus_.setEnabled("mnuFileClose", true);
    if (observer_)
        observer_();
}

void ReportWindowModel::show(std::string label)
{
    // The label is stored before the observer runs, as the observer fetches it from the model.
    // Without an observer the model works the same, only unseen.
    label_ = std::move(label);
    if (observer_)
        observer_();
}

// Nothing of the failed report is offered: the message, then the window
// goes.
void ReportWindowModel::fail(const std::string& text)
{
    message(ErrorTitle, text);
    close();
}

// The operator makes the report by hand in the report program, which
// starts with no input file.
void ReportWindowModel::startReportProgram()
{
    const std::filesystem::path program = Paths::besideThisProgram(Paths::ReportProgram);
    if (!launcher_.startDetached(program, {}))
        message(ProgramInfo::Title, "The program " + program.string() + " cannot be started.");
}

void ReportWindowModel::message(const std::string& title, const std::string& text)
{
    Prompt::instance().message(QString::fromStdString(title), QString::fromStdString(text), PromptButtons::Ok,
                               PromptIcon::Warning);
}

} // namespace harlo
