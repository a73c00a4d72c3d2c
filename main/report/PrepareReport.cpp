/*
 * Turns a test's gathered records into its report input file. reportText() joins a header and one
 * block per phase, each filled by the harmonics or the flicker writer according to the test
 * category. write() encodes that text as Windows-1252, makes the folder and replaces the file,
 * turning a ReportError into a result whose ok stays false.
 */
#include "PrepareReport.h"

#include "AtomicFile.h"
#include "FlickerReport.h"
#include "HarmonicsReport.h"
#include "Paths.h"
#include "PhaseBlock.h"
#include "RecordFields.h"
#include "ReportError.h"
#include "ReportLayout.h"
#include "ReportText.h"
#include "Text.h"

namespace harlo {

namespace fs = std::filesystem;
using report::ReportLayout;

namespace {

std::string headerLine(int index, const std::string& value)
{
    return std::string(ReportLayout::HeaderKeys[index]) + std::string(ReportLayout::KeySeparator) +
           report_text::oneLine(value) + std::string(ReportLayout::LineEnd);
}

std::string header(const ReportContext& context, int phaseCount)
{
    const ReportRecords& r = context.records;
    // Each index is a place in HeaderKeys, so the calls run from 0 to 6 in file order. The extra
    // line end leaves an empty line between the header and the first block.
    return headerLine(0, std::to_string(r.version.major)) + headerLine(1, std::to_string(r.version.minor)) +
           headerLine(2, context.customerLine1) + headerLine(3, context.customerLine2) +
           headerLine(4, context.footer) + headerLine(5, std::to_string(r.setup.test_cat)) +
           headerLine(6, std::to_string(phaseCount)) + std::string(ReportLayout::LineEnd);
}

void writeAtomically(const fs::path& report, const std::string& bytes)
{
    // AtomicFile::write answers with an empty value on success; anything else counts as a failure.
    if (!AtomicFile::write(report, bytes).empty())
        throw ReportError("The report input file " + report.string() + " cannot be written.");
}

} // namespace

std::string PrepareReport::fileName(int32_t testNumber, int32_t testMode)
{
    return Paths::reportFileName(testNumber, testMode == 2 ? ".rpt_runtime" : ".rpt_replay");
}

std::string PrepareReport::reportText(const ReportContext& context)
{
    const setup_struct& setup = context.records.setup;
    // A load_type of 0 gives one block, 1 or more gives three. phaseRunLabel() makes the same
    // test, and the two must agree.
    const int phaseCount = setup.load_type < 1 ? 1 : 3;
    std::string text = header(context, phaseCount);
    // The phases of one report share the harmonics writer's state.
    HarmonicsReport harmonics(context);
    const FlickerReport flicker(context);
    // The Pst and Plt pictures exist once the test has a Pst value.
    const int chartCount = report_fields::chartFlag(context.records.outputF) >= 1 ? 2 : 0;
    for (int phase = 0; phase < phaseCount; ++phase) {
        PhaseBlock block(ReportLayout::phaseLetter(phaseCount, phase));
        // The writers are given -1 for a single-phase test and 0, 1, 2 for a three-phase one.
        const int argument = phaseCount == 1 ? -1 : phase;
        if (setup.test_cat < HARLO_TEST_FLICKER)
            harmonics.write_harmonics_report(argument, block);
        else
            flicker.write_flicker_report(argument, chartCount, block);
        text += block.text();
    }
    return text;
}

ReportResult PrepareReport::write(const ReportContext& context, const fs::path& reportFolder)
{
    ReportResult result;
    // Set before anything can fail, so a failed result still names the file.
    result.file = reportFolder / fileName(context.testNumber, context.TestMode);
    try {
        // The whole text is built before the disk is touched, so a ReportError from a writer
        // leaves folder and file alone.
        const std::string bytes = utf8ToCp1252(reportText(context));
        std::error_code error;
        // The error_code form reports a failure here instead of throwing a filesystem_error, which
        // the catch below would not take.
        fs::create_directories(reportFolder, error);
        if (error)
            throw ReportError("The report folder " + reportFolder.string() + " cannot be made.");
        writeAtomically(result.file, bytes);
        result.ok = true;
    } catch (const ReportError& failure) {
        result.error = failure.what();
    }
    return result;
}

} // namespace harlo
