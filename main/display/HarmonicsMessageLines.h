#pragma once

#include "AnalysisRecords.h"
#include "TestWindowModel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace harlo {

struct AppState;
class RunHost;

// The message lines of the harmonics window for the window shown, as the
// display pass writes them after the result tables: the window time
// (Display0 item 3) and the sentences of items 4 to 8 on the worst, peak,
// highest and average harmonics, the waveform class and the last failures,
// the time over the limit and the rated or measured values. Each line is
// about the phase of the phase selector and the kinds of the chart
// selectors. No events run during a pass.
class HarmonicsMessageLines {
public:
    // ratedValue and ratedPF: the setup's fixed reference values per phase.
    HarmonicsMessageLines(const AppState& app, RunHost& host, const std::array<float, 3>& ratedValue,
                          const std::array<float, 3>& ratedPF);

    // The window time, then the lines of the window length in use, in the
    // order the pass writes them. recallCount: windows kept for recall.
    void showLines(TestWindowModel& form, const AnalysisRecords& records, int32_t recallCount) const;

    static void display0_3(TestWindowModel& form, const harlo_input& input);
    void display0_4(TestWindowModel& form, const AnalysisRecords& records) const;
    void display_peak_harm(TestWindowModel& form, const AnalysisRecords& records) const;
    void dispaly_failed_voltage_and_current(TestWindowModel& form, const AnalysisRecords& records) const;
    void display0_6(TestWindowModel& form, const AnalysisRecords& records) const;
    void display_average_harm(TestWindowModel& form, const AnalysisRecords& records) const;
    void display_rated_or_measured_values(TestWindowModel& form, const AnalysisRecords& records) const;

private:
    // The note on a phase whose largest power lies below the Class D or
    // Class C bound, or nothing when neither applies.
    std::optional<std::string> lowPowerNote(const std::string& prefix, const harlo_stats_phase& phase,
                                            float minPower, bool rangeCheck) const;
    // That note, or the one on harmonics all below their minimum limits.
    std::string noHarmonicText(const std::string& prefix, const harlo_stats_phase& phase, float minPower,
                               bool rangeCheck) const;
    bool lowWindowPower(const harlo_stats_phase& phase, float minPower, bool rangeCheck) const;
    bool lowPhaseAPower(const harlo_stats& stats) const;
    int32_t windowAfterPrefilter(int32_t block) const;

    const AppState& app_;
    RunHost& host_;
    const std::array<float, 3>& ratedValue_;
    const std::array<float, 3>& ratedPF_;
};

} // namespace harlo
