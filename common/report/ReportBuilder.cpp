/*
 * Turns a report input file into a Word document. The output path comes from the input's name; the
 * input is then parsed and its footer checked before a template is chosen and opened in memory.
 * ReportFiller changes that copy in place, and saving is the last step. A failing step returns at
 * once with its text in the outcome, so the document's path is not written to until everything
 * before the save has succeeded.
 */
#include "ReportBuilder.h"

#include "Docx.h"
#include "InputFile.h"
#include "ReportFiller.h"
#include "ReportInputFile.h"
#include "TemplateChooser.h"

#include <algorithm>
#include <cctype>

namespace harlo::report {

namespace fs = std::filesystem;

namespace {

// Must stay in lower case, as it is searched for in a lowered name.
constexpr std::string_view TypeMark = ".rpt_";
constexpr std::string_view OpenFailureTitle = "Fail to Activate Document";

// The failure of reading the report input file, as the builder has always
// worded it, without the lines about Word.
std::string generalFailure(const std::string& why, const fs::path& input)
{
    return "Report generation failure: " + why +
           "\r\n\r\nThis may be due to one of the following reasons:\r\n"
           " - rpt_runtime summary file is missing.\r\n"
           " - Or you don't have write permission in " +
           input.parent_path().string() +
           " folder.\r\n"
           " - Or a template file required for the report generation is missing.";
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::optional<fs::path> ReportBuilder::documentFor(const fs::path& input)
{
    const std::string name = input.filename().string();
    // Lowering keeps the length, so the position found also holds in the original name. Only the
    // first mark counts: "a.RPT_b.rpt_runtime" gives nothing, because its first mark is in
    // capitals.
    const std::size_t mark = lowered(name).find(TypeMark);
    if (mark == std::string::npos || name.compare(mark + 1, 4, "rpt_") != 0)
        return std::nullopt;
    // For "unit.rpt_runtime" the mark is at 4, so the first 5 characters, "unit.", are kept and
    // the result is "unit.docx".
    return input.parent_path() / (name.substr(0, mark + 1) + "docx");
}

ReportOutcome ReportBuilder::build(const fs::path& input, const fs::path& templatesFolder,
                                   const ReportProfile& profile, std::chrono::system_clock::time_point now,
                                   std::int16_t& flickerChartCount)
{
    ReportOutcome outcome;
    const std::optional<fs::path> document = documentFor(input);
    if (!document) {
        outcome.title = "Report Generation Failure";
        outcome.text = "The file " + input.string() + " is no report input file (.rpt_runtime or .rpt_replay).";
        return outcome;
    }
    // Set this early so that the failures below also carry the document's path.
    outcome.document = *document;

    const ReportInputFile file = ReportInputFile::read(input);
    if (!file.ok()) {
        outcome.text = generalFailure(file.error() + " (" + input.string() + ")", input);
        return outcome;
    }
    if (!TemplateChooser::footerAccepted(file.header().footer)) {
        outcome.title = "Report Generation Failure";
        outcome.text = "The report input file " + input.string() + " was not written by this system: its Footer \"" +
                       file.header().footer + "\" names neither HARLOL, ZARN nor Kalto.";
        return outcome;
    }

    const fs::path templateFile = templatesFolder / TemplateChooser::templateFile(file, profile);
    // A template that is there but no Word document, or far too large for
    // one, fails where the document is opened, not where it is copied; its
    // size is looked at before it is read.
    InputFile templateInput(templateFile);
    if (templateInput.isOpen() && templateInput.size() > docx::DocxPackage::MaxUnpackedBytes) {
        outcome.title = std::string(OpenFailureTitle);
        outcome.text = "The template " + templateFile.string() + " holds " + std::to_string(templateInput.size()) +
                       " bytes, more than the " + std::to_string(docx::DocxPackage::MaxUnpackedBytes) +
                       " a Word document may.";
        return outcome;
    }
    // A template that could not be opened passes the size check above and is reported here, with
    // the reason InputFile gives.
    const std::optional<std::string> templateBytes = templateInput.readAll();
    if (!templateBytes) {
        outcome.title = "Fail to Copy File";
        outcome.text = "The template cannot be read (" + templateInput.reason() + "): " + templateFile.string();
        return outcome;
    }
    std::string whyNot;
    std::optional<docx::Docx> filled = docx::Docx::fromBytes(*templateBytes, &whyNot);
    if (!filled) {
        outcome.title = std::string(OpenFailureTitle);
        outcome.text = "The template " + templateFile.string() + " " + whyNot + ".";
        return outcome;
    }
    // This assignment replaces the list, so it has to come before the filler's notes are appended.
    outcome.notes = file.notes();
    // The pictures lie beside the input file: its name up to the type's dot.
    const std::string base = document->string().substr(0, document->string().size() - std::string("docx").size());
    // The base keeps its dot: "unit.docx" loses 4 characters and becomes "unit.", to which the
    // filler adds words such as "wmf_top".
    ReportFiller filler(*filled, file, profile, templateFile.filename().string(), base, flickerChartCount);
    try {
        // A failure midway does not restore flickerChartCount; a count already taken from a block
        // stays for the next report.
        filler.fill(now);
    } catch (const FillFailure& failure) {
        outcome.title = failure.title;
        outcome.text = failure.what();
    }
    // Done after a failure too, so the operator still learns what was left out before it.
    outcome.notes.insert(outcome.notes.end(), filler.notes().begin(), filler.notes().end());
    // The title is what marks a failed filling. A FillFailure with an empty title would go on to
    // the save with a partly filled document.
    if (!outcome.title.empty())
        return outcome;

    const std::string error = filled->save(*document);
    if (!error.empty()) {
        outcome.title = "Fail to Save Document";
        outcome.text = error;
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

} // namespace harlo::report
