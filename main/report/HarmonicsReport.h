#pragma once

#include "PhaseBlock.h"
#include "ReportContext.h"

#include <string>

namespace harlo {

// The harmonics body of the report input file, one phase block at a time.
// One object serves the phases of one report: the source-quality code that
// a phase raises counts for the phases after it, and stays here, not in the
// statistics record.
class HarmonicsReport {
public:
    explicit HarmonicsReport(const ReportContext& context);

    // phase -1 for the single phase of a single-phase test, else 0 to 2.
    // Throws ReportError when the block cannot be written whole.
    void write_harmonics_report(int phase, PhaseBlock& block);

private:
    std::string title(const std::string& label) const;
    std::string classText() const;

    const ReportContext& context_;
    int16_t sourceQualityCode_;
};

} // namespace harlo
