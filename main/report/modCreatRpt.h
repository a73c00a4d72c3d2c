#pragma once

#include "ReportOutcome.h"

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace harlo {

// The number of flicker charts that the last flicker block set, kept from
// one report of the program's run to the next (0 at its start): a report
// whose blocks set none, or only counts that are no whole number, takes its
// pictures and captions by the count before.
extern std::int16_t FlickerChartCount;

// The report builder inside the main program: turns a report input file
// (R-000123.rpt_runtime or .rpt_replay) and the chart pictures beside it
// into R-000123.docx in the same folder, from the templates in the program
// folder's report_files/Templates. The outcome says what the report window
// shows; a failure leaves an older document as it was and ends nothing.
report::ReportOutcome create_word_report(const std::filesystem::path& reportFile);

// The same with the templates folder and the time the fields show given.
report::ReportOutcome create_word_report(const std::filesystem::path& reportFile,
                                         const std::filesystem::path& templatesFolder,
                                         std::chrono::system_clock::time_point now);

} // namespace harlo
