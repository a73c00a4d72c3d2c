#pragma once

#include "AnalysisRecords.h"
#include "TestWindowModel.h"

namespace harlo {

struct AppState;

// The result tables of the harmonics window for the window shown: the
// "Data for this window" panel of a single- or three-phase load and, for
// windows of 10 or 12 cycles, the verdicts " Test Result" and
// " Line Quality" (Display0 items 1 and 2). Writes texts and text colours
// only; a code outside its table leaves its cell as it was. A test that
// ended aborted shows no pass in " Test Result".
class HarmonicsResultTables {
public:
    explicit HarmonicsResultTables(const AppState& app);

    void display_data(TestWindowModel& form, const AnalysisRecords& records) const;

private:
    struct Verdicts;

    void singlePhasePanel(TestWindowModel& form, const harlo_stats& stats, const Verdicts& verdicts) const;
    void threePhasePanel(TestWindowModel& form, const harlo_stats& stats, const Verdicts& verdicts) const;
    void testResult(TestWindowModel::Reading& reading, const AnalysisRecords& records,
                    const Verdicts& verdicts) const;
    void lineQuality(TestWindowModel::Reading& reading, const harlo_stats& stats) const;
    float windowVerdict(int phase) const;

    const AppState& app_;
};

} // namespace harlo
