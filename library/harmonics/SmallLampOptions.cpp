/*
 * Works out the harmonic shares and waveform results of a small lamp, checks them against two sets
 * of bounds, and overrules a failed verdict when either set still holds. The option failures are
 * latched in state.flags: this code sets them but does not clear them, so one window over a bound
 * counts against later ones too. They are updated before the test of failure_seen, so windows
 * before the first failure count as well.
 */
#include "SmallLampOptions.h"

#include <algorithm>
#include <cmath>

namespace harlo {
namespace {

// Indices into the eight results; they must match the order in which keepWaveformResults() lists
// them.
enum waveform_result { PEAK_LATE = 5, LOW_AT_60 = 6, LOW_AT_90 = 7 };

void keepWaveformResults(ClassCWaveformTest& waveform, float (&results)[8])
{
    const float measured[8] = {1000.0f * waveform.largest_peak, static_cast<float>(waveform.max_angle),
                               1000.0f * waveform.ref_60, 1000.0f * waveform.ref_90,
                               static_cast<float>(waveform.ref_negated), static_cast<float>(waveform.peak_late),
                               static_cast<float>(waveform.low_at_60), static_cast<float>(waveform.low_at_90)};
    std::copy(std::begin(measured), std::end(measured), results);
}

} // namespace

void judge_small_lamp(SessionState& session, HarmonicsState& state, int phase, harlo_output& output,
                      harlo_harmonic_var& oh)
{
    const phase_evaluation& e = state.evaluation[phase];
    // Order n sits at index n - 1. Without a fundamental the share is 0, which exceeds no bound.
    auto share = [&](int order) { return e.max_fund > 0.0f ? e.window_avg[order - 1] * 100.0f / e.max_fund : 0.0f; };
    output.share_order3[phase] = share(3);
    output.share_order5[phase] = share(5);
    output.share_order7[phase] = share(7);
    output.share_order9[phase] = share(9);
    output.share_order11[phase] = share(11);
    output.share_order2[phase] = share(2);

    ClassCWaveformTest& waveform = state.classC;
    const float largest = std::fabs(waveform.largest_peak);
    // With a largest peak of -0.2 the bound is 0.01, whatever the sign at 60 degrees. A flat
    // waveform sets no flag.
    if (std::fabs(waveform.ref_60) < 0.05f * largest && largest > 0.0f)
        waveform.low_at_60 = 1;
    if (std::fabs(waveform.ref_90) < 0.05f * largest && largest > 0.0f)
        waveform.low_at_90 = 1;
    // A replay judges the waveform results stored with the record.
    float(&results)[8] = oh.c25_results;
    if (!state.replay)
        keepWaveformResults(waveform, results);

    session_evaluation& flags = state.flags;
    const bool badWaveform = results[PEAK_LATE] == 1.0f || results[LOW_AT_60] == 1.0f || results[LOW_AT_90] == 1.0f;
    // The bounds themselves pass: a 3rd harmonic share of exactly 86 % does not fail.
    if (share(3) > 86.0f || share(5) > 61.0f || badWaveform)
        flags.option1_fail = 1;
    if (e.thc_pct > 70.0f || share(3) > 35.0f || share(5) > 25.0f || share(7) > 30.0f || share(9) > 20.0f
        || share(11) > 20.0f || share(2) > 5.0f)
        flags.option2_fail = 1;
    if (flags.failure_seen != 1)
        return;
    harlo_stats_phase& stats = session.stats.phase[phase];
    float& verdict = oh.*harmonic_var::verdict[phase];
    if (flags.option1_fail == 0 || flags.option2_fail == 0) {
        verdict = 0.0f;
        stats.worst_avg_flag = 0;
        stats.worst_max_flag = 0;
        // Option 1 is named when both hold; 3 means that only option 2 does.
        output.c25_option_result[phase] = flags.option1_fail == 0 ? 1.0f : 3.0f;
    } else {
        verdict = 2.0f;
        stats.worst_avg_flag = 1;
        output.c25_option_result[phase] = 2.0f;
    }
}

} // namespace harlo
