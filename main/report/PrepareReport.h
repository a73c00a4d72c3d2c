#pragma once

#include "ReportContext.h"

#include <filesystem>
#include <string>

namespace harlo {

struct ReportResult {
    bool ok = false;
    std::filesystem::path file;
    std::string error; // why no file was written
};

// The report input file of a test: its name, its text, and its writing,
// whole or not at all.
class PrepareReport {
public:
    // "R-000123.rpt_runtime" for a live test, ".rpt_replay" for a replay.
    static std::string fileName(int32_t testNumber, int32_t testMode);

    // The file's text (UTF-8, CR LF). Throws ReportError.
    static std::string reportText(const ReportContext& context);

    // Writes the file into the folder (made when missing) through a
    // temporary file renamed over the old one, so that a failure leaves the
    // older file of the test as it was.
    static ReportResult write(const ReportContext& context, const std::filesystem::path& reportFolder);
};

} // namespace harlo
