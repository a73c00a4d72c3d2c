#pragma once

#include "PrepareReport.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace harlo {

class ReportTestWindow;

// What the Word document builder says of its work.
struct BuildOutcome {
    bool ok = false;
    std::string description; // why no document was written
};

// The two steps of a report that the report window runs in turn. The
// program fills them with the report input file writer and the document
// builder; tests with fakes.
class ReportSteps {
public:
    virtual ~ReportSteps() = default;

    // The report input file of the test and its chart pictures, taken from
    // the test window: ok with the input file's path, or the reason nothing
    // usable was written (naming the file or picture at fault).
    virtual ReportResult prepare(int32_t testNumber, ReportTestWindow& window) = 0;

    // The document made from the input file, beside it, with its name and
    // the ending ".docx". A failure leaves any older document as it was.
    virtual BuildOutcome build(const std::filesystem::path& inputFile) = 0;
};

} // namespace harlo
