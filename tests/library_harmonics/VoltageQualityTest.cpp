/*
 * Checks how one block of a phase is judged against the harmonic limits and the supply tolerances,
 * and which figures are kept from it. A bench supplies the session, state and output; the tests
 * write volts, hertz and harmonics into the output, call check_voltage_quality for phase 0 and
 * read the results from the session's stats. Those stats last from call to call, so each case of
 * the status test builds a bench of its own.
 */
#include "EvaluationBench.h"
#include "VoltageQuality.h"

#include <gtest/gtest.h>

namespace harlo::testing {
namespace {

TEST(VoltageQuality, StatusByHarmonicsAndSupplyTolerances)
{
    struct Case {
        const char* what;
        float volts, hertz;
        float thirdPercent; // the 3rd harmonic in % of the RMS voltage (limit 0.9 %)
        int bandCount;      // 1 or 3 (the limit-table value)
        int16_t status;
    };
    // Band 50 %: counted once the 3rd may reach 0.9 x 1.5 = 1.35 %, three
    // times 0.9 x 2.5 = 2.25 %.
    const Case cases[] = {
        {"within limits", 230.0f, 50.0f, 0.8f, 1, 0},
        {"over the limit", 230.0f, 50.0f, 1.0f, 1, 1},
        {"over the limit and the band", 230.0f, 50.0f, 1.4f, 1, 2},
        {"within the band counted three times", 230.0f, 50.0f, 1.4f, 3, 1},
        {"voltage 3 % off, tolerance 2 %", 236.9f, 50.0f, 0.1f, 1, 3},
        {"frequency 1 % off, tolerance 0.5 %", 230.0f, 50.5f, 0.1f, 1, 4},
        {"frequency decides before voltage", 236.9f, 50.5f, 1.4f, 1, 4},
    };
    for (const Case& c : cases) {
        EvaluationBench bench(LimitClass::A, HARLO_CLASS_A, 50);
        bench.session->limitTableValue = c.bandCount == 1 ? 0 : 1;
        bench.session->blockCount = 7;
        harlo_phase_values& values = bench.output.phase_values[0];
        values.v_rms = c.volts;
        values.frequency = c.hertz;
        // Index 2 is order 3, and the percentage becomes volts: 1.0 % of 230 V is 2.3 V.
        bench.output.harmonics[0].v_harm[2] = c.volts * c.thirdPercent / 100.0f;
        EXPECT_EQ(check_voltage_quality(*bench.session, *bench.state, 0, bench.output), c.status) << c.what;
        const harlo_stats_phase& stats = bench.session->stats.phase[0];
        EXPECT_EQ(stats.v_status, c.status) << c.what;
        EXPECT_EQ(stats.order_rows[2].order, 3);
        // Given in percent of the limit, not of the voltage: 1.0 % against 0.9 % reads 111.1.
        EXPECT_NEAR(stats.order_rows[2].v_pct, c.thirdPercent / 0.9f * 100.0f, 1e-3) << c.what;
        // The first block judged is the worst so far, even with status 0.
        EXPECT_EQ(stats.worst_v_window.block, 7) << c.what;
    }
}

TEST(VoltageQuality, TheVoltagePageHidesTheLimitsAndTheLargestValuesAreKept)
{
    EvaluationBench bench(LimitClass::A, HARLO_CLASS_A, 50);
    bench.session->voltagePage = 1;
    harlo_phase_values& values = bench.output.phase_values[0];
    values.v_rms = 230.0f;
    values.frequency = 50.0f;
    float* vHarm = bench.output.harmonics[0].v_harm;
    vHarm[4] = 0.5f;
    check_voltage_quality(*bench.session, *bench.state, 0, bench.output);
    // The smaller second value replaces the one on display but leaves the largest at 0.5.
    vHarm[4] = 0.3f;
    check_voltage_quality(*bench.session, *bench.state, 0, bench.output);
    const harlo_stats_display& display = bench.session->stats.display[0];
    EXPECT_FLOAT_EQ(display.voltage_display[4], 0.3f);
    EXPECT_FLOAT_EQ(display.voltage_largest[4], 0.5f);
    EXPECT_FLOAT_EQ(bench.session->stats.phase[0].largest_rows[4].v_value, 0.5f);
    // The limit of order 5 lies 40 places after its value and stays zero while voltagePage is 1.
    EXPECT_EQ(display.voltage_display[40 + 4], 0.0f);
    EXPECT_EQ(display.voltage_largest[40 + 4], 0.0f);
}

} // namespace
} // namespace harlo::testing
