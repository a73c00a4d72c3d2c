#pragma once

// The limit evaluation on its own: a session's settings and a phase's
// smoothed harmonics set by hand, window after window, as the analysis of a
// live test would leave them.

#include "CurrentLimits.h"
#include "FluctuatingLimits.h"
#include "HarmonicsState.h"
#include "LimitTables.h"
#include "SessionState.h"
#include "SyntheticTest.h"
#include "WindowAnalysis.h"

#include <array>
#include <cmath>
#include <memory>

namespace harlo::testing {

using sim::LimitClass;
using sim::setLimits;

class EvaluationBench {
public:
    EvaluationBench(LimitClass limits, int16_t classCode, int32_t totalWindows, float prefilterSeconds = 0.0f,
                    int analysisCode = 0, int testCategory = HARLO_TEST_HARMONICS)
    {
        sim::SyntheticTest test;
        test.classCode = classCode;
        test.analysisCode = analysisCode;
        test.testCategory = testCategory;
        const FileHeader header = sim::makeHeader(test);
        SessionState& s = *session;
        s.ini = header.ini;
        s.setup = header.setup;
        setLimits(s.ini, limits);
        s.ini.misc[HARLO_MISC_PREFILTER_TIME] = prefilterSeconds;
        s.windowsInFilter = windowsInFilterTime(s.setup, s.ini);
        s.params = deriveSessionParameters(s.ini, false, s.windowsInFilter);
        s.filterWindows = static_cast<int16_t>(std::ceil(s.windowsInFilter));
        s.totalWindows = totalWindows;
        s.totalWindowsWithOffset = totalWindows + static_cast<int16_t>(s.params.offset_windows);
        state->analysisCode = s.setup.window_cycles;
        state->orderCount = 40;
        state->timeWindows.start(s.ini.windows_150s);
        output.phase_values[0].i_rms = 10.0f;
        output.phase_values[0].power_factor = 0.95f;
    }

    // One window whose smoothed (and measured) harmonics are `amps` (index h
    // for order h + 1): the phase's current status after the evaluation and
    // the verdict rule.
    int16_t window(const std::array<float, 50>& amps)
    {
        SessionState& s = *session;
        s.blockCount += 1;
        state->windowsAnalysed = s.blockCount;
        for (int h = 0; h < 50; ++h) {
            state->smoothed[0][h] = amps[h];
            output.harmonics[0].i_harm[h] = amps[h];
        }
        const int16_t status = state->analysisCode == 16 ? evaluate_current_limits_code16(s, *state, 0, output)
                                                         : evaluate_current_limits(s, *state, 0, output, oh);
        apply_verdict_rule(s, *state, status);
        // The frame judges the windows after the first against the limits of
        // the windows that follow it.
        s.ini.offset_flag = 1;
        return status;
    }

    // Orders at a share of their steady limit (scaled as for Class A and B).
    static std::array<float, 50> atLimitShare(const harlo_ini& ini, float share)
    {
        std::array<float, 50> amps{};
        amps[0] = 10.0f;
        for (int h = 1; h < 40; ++h)
            amps[h] = share * ini.steady_limits[h + 1];
        return amps;
    }

    int16_t testVerdict() const { return session->stats.test_verdict; }
    const harlo_order_row& row(int order) const { return session->stats.phase[0].order_rows[order - 1]; }

    std::unique_ptr<SessionState> session = std::make_unique<SessionState>();
    std::unique_ptr<HarmonicsState> state = std::make_unique<HarmonicsState>();
    harlo_output output{};
    harlo_harmonic_var oh{};
};

} // namespace harlo::testing
