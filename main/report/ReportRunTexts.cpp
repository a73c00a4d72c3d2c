/*
 * Derives from the report context the data file name and the run label of a phase block.
 */
#include "ReportRunTexts.h"

#include "ReportText.h"

namespace harlo {

std::string reportDataFileName(const ReportContext& context)
{
    return report_text::fileNamePart(context.dataFile);
}

std::string phaseRunLabel(const ReportContext& context, int phase)
{
    const bool live = context.TestMode == 2;
    if (context.records.setup.load_type < 1)
        return live ? "(Run time)" : "(Replay)";
    // A negative phase takes the first entry; otherwise phase must not exceed 2, the last index.
    static constexpr const char* Phases[] = {"(Phase A", "(Phase B", "(Phase C"};
    return std::string(Phases[phase < 0 ? 0 : phase]) + (live ? "-Run time)" : "-Replay)");
}

} // namespace harlo
