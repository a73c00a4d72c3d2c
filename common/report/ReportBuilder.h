#pragma once

#include "ReportOutcome.h"
#include "ReportProfile.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace harlo::report {

// The engine of both report builders: reads a report input file through its
// layout, chooses the template, types the page header and footer, the
// phase blocks with their headings and tables and the chart pictures, and
// saves the document beside the input file. The document is written whole
// or not at all: any failure leaves an older document as it was.
class ReportBuilder {
public:
    // The document of a report input file: the name up to the dot of its
    // first ".rpt_" (found with case ignored) plus "docx", in its folder.
    // Nothing when the name has no ".rpt_" or spells it in capitals; only
    // the file name is examined.
    static std::optional<std::filesystem::path> documentFor(const std::filesystem::path& input);

    // `now` is what the date and time fields show until the document is
    // viewed. `flickerChartCount` is the number of flicker charts the last
    // flicker block set, kept by the program from one report to the next
    // (0 at its start): a flicker report's blocks set it and its pictures
    // follow it (ReportFiller).
    static ReportOutcome build(const std::filesystem::path& input, const std::filesystem::path& templatesFolder,
                               const ReportProfile& profile, std::chrono::system_clock::time_point now,
                               std::int16_t& flickerChartCount);
};

} // namespace harlo::report
