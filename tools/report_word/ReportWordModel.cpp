/*
 * Takes one report from a chosen path to a written document and an exit code. A path given to
 * start() is built at once; otherwise fileSelected() enables the button, generateClicked() builds,
 * and tick() counts down to the finish hook. Both ways go through generate(), which leaves both
 * buttons disabled. The window learns of a new label, button or countdown state through show(),
 * which calls the changed hook.
 */
#include "ReportWordModel.h"

#include "Paths.h"
#include "Prompt.h"
#include "ReportBuilder.h"
#include "ReportDefaults.h"
#include "Settings.h"

#include <chrono>
#include <iostream>

namespace harlo {

ReportWordModel::ReportWordModel(Hooks hooks) : hooks_(std::move(hooks)) {}

std::optional<int> ReportWordModel::start(const std::string& commandLinePath)
{
    reportPath_ = commandLinePath;
    if (reportPath_.empty()) {
        show({});
        return std::nullopt;
    }
    // Disabled before the type check, so after a wrong type the window offers neither button.
    command1Enabled_ = command2Enabled_ = false;
    if (!report::ReportBuilder::documentFor(reportPath_)) {
        show(WrongType);
        return std::nullopt;
    }
    generate();
    return exitCode();
}

void ReportWordModel::fileSelected(const std::string& path)
{
    if (path.empty())
        return;
    reportPath_ = path;
    command1Enabled_ = true;
    show(label_);
}

void ReportWordModel::generateClicked()
{
    if (!command1Enabled_)
        return;
    // Here a wrong type leaves the buttons enabled, so the operator can pick another file and try
    // again.
    if (!report::ReportBuilder::documentFor(reportPath_)) {
        show(WrongType);
        return;
    }
    // generate() has already told the operator of the failure, so the program ends without a
    // countdown.
    if (!generate()) {
        finish();
        return;
    }
    countdownRunning_ = true;
    show(label_);
}

void ReportWordModel::tick()
{
    // The check comes before the text: the first tick shows 10 seconds, the tenth shows 1, and the
    // eleventh ends the program.
    if (ticks_ == CountdownSeconds) {
        countdownRunning_ = false;
        show(label_);
        finish();
        return;
    }
    show("Report completed.  You may open " + document_.filename().string() + " to view/print the report.\r\n" +
         "This program will exit in " + std::to_string(CountdownSeconds - ticks_) + " seconds.");
    ++ticks_;
}

bool ReportWordModel::generate()
{
    command1Enabled_ = command2Enabled_ = false;
    show("Please wait for the report generation to complete...");
    if (hooks_.pump)
        hooks_.pump();

    std::string whyNot;
    // The present value goes in as the fallback, so an unreadable defaults file costs a warning
    // and the report is still built.
    voltagePageOn_ = readVoltagePage(Paths::inProgram(Paths::DefaultsFile), voltagePageOn_, &whyNot);
    if (!whyNot.empty())
        Prompt::instance().message(QString::fromLatin1(Paths::ReportProgram),
                                   QStringLiteral("The defaults file %1 cannot be read: %2. The report's voltage page "
                                                  "is left as it was.")
                                       .arg(QString::fromStdString(Paths::inProgram(Paths::DefaultsFile).string()),
                                            QString::fromStdString(whyNot)),
                                   PromptButtons::Ok, PromptIcon::Warning);
    const report::ReportOutcome outcome =
        report::ReportBuilder::build(reportPath_, Paths::inProgram(Paths::ReportTemplatesFolder),
                                     report::ReportProfile::wordProgram(voltagePageOn_),
                                     std::chrono::system_clock::now(), flickerChartCount_);
    // What a flicker report left out goes to the debug output, not into a
    // message: its document is made all the same. A harmonics report that
    // lacks anything has no document, and its message names the gap.
    report::writeNotes(outcome, std::cerr);
    if (!outcome.ok) {
        const std::string title = outcome.title.empty() ? std::string(Paths::ReportProgram) : outcome.title;
        Prompt::instance().message(QString::fromStdString(title), QString::fromStdString(outcome.text),
                                   PromptButtons::Ok, PromptIcon::Critical);
        return false;
    }
    document_ = outcome.document;
    // The document stands, but a report status that cannot be written ends
    // the program as a failed report would.
    if (!Settings::resetReportStatus()) {
        Prompt::instance().message(QString::fromLatin1(Paths::ReportProgram), QStringLiteral("Fail to copy file"),
                                   PromptButtons::Ok, PromptIcon::Critical);
        return false;
    }
    // Set only after the document and the status reset have both succeeded, because exitCode()
    // turns it into 0.
    documentWritten_ = true;
    return true;
}

void ReportWordModel::finish()
{
    if (hooks_.finish)
        hooks_.finish();
}

void ReportWordModel::show(std::string label)
{
    // Stored before the hook runs, so that a listener reading label() gets the new text. Callers
    // pass label_ itself to announce other changes; the parameter is a copy, so moving it back
    // loses nothing.
    label_ = std::move(label);
    if (hooks_.changed)
        hooks_.changed();
}

} // namespace harlo
