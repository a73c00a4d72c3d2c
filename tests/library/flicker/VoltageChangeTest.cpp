/*
 * Drives the evaluator with made-up half-cycle RMS sequences and checks the flicker values it
 * leaves in an output record: dmax, dc, tmax, deviations and the averaged result of 24 switchings.
 * The helper plays the session's part: limits are set first, settle() starts the evaluator with
 * them, and feed() cuts levels into whole blocks and hands each to block(). Results build up in
 * the one output record from block to block, while the fail bits are copied after each block, so a
 * test can tell in which block a failure was raised.
 */
#include "VoltageChangeEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace harlo {
namespace {

// A run of half-cycles at one RMS value.
struct Level {
    float rms;
    // A run may cross block boundaries; feed() does the splitting.
    int halfCycles;
};

// Feeds half-cycle RMS values to the evaluator block by block, as a flicker
// session does after settling on the reference voltage.
class ChangeRun {
public:
    // halfCycles is the length of one block: 100 gives a nominal 50 Hz, 120 gives 60 Hz with
    // frequency code 1.
    explicit ChangeRun(float reference = 230.0f, int halfCycles = 100, FlickerProcedure procedure = FlickerProcedure::Normal)
        : reference_(reference)
    {
        settings.block = flicker_block{100 * halfCycles, halfCycles, 100.0};
        settings.frequencyCode = halfCycles == 120 ? 1 : 0;
        settings.nominalVoltage = reference;
        settings.nominalFrequency = halfCycles / 2.0f;
        settings.procedure = procedure;
        // In percent: 0.2 % of 230 V is 0.46 V, so 230.2 V still counts as back at the reference.
        settings.steadyTolerance = 0.2f;
        settings.minChange = 0.2f;
        settings.voltageDeviationLimit = 10.0f;
        // In volts. The levels fed here stray at most 30 V from nominal, so this limit stays out
        // of play unless a test lowers it.
        settings.voltageTargetLimit = 100.0f;
        settings.frequencyLimit = 100.0f;
        settings.tmaxLimitMs = 500.0f;
        settings.limits = FlickerLimits{3.3f, 4.0f, 3.3f, 1.0f, 0.65f};
    }

    // Tests change the settings before this call, because start() is handed them here.
    void settle()
    {
        evaluator.start(settings);
        evaluator.clearHistory(0);
        evaluator.settlingBlock(output);
        evaluator.startSteadyState(0, reference_);
        evaluator.restartRecords(0, output, BlockStamp{{}, 0});
        // Nothing has been fed yet, so the two readings before the first block are taken to be the
        // reference.
        last_ = beforeLast_ = reference_;
    }

    // Feeds the levels in order, a block at a time; the last block is
    // padded with its last level.
    void feed(const std::vector<Level>& levels)
    {
        for (const Level& level : levels)
            for (int k = 0; k < level.halfCycles; ++k)
                pending_.push_back(level.rms);
        while (!pending_.empty()) {
            // The outer loop guarantees at least one value, so back() is valid. Padding leaves
            // nothing pending when feed() returns, so each call starts on a block boundary: five
            // half-cycles at 236.9 V become a whole block of 100.
            while (pending_.size() < static_cast<std::size_t>(settings.block.halfCycles))
                pending_.push_back(pending_.back());
            block(std::vector<float>(pending_.begin(), pending_.begin() + settings.block.halfCycles));
            pending_.erase(pending_.begin(), pending_.begin() + settings.block.halfCycles);
        }
    }

    // Needs at least two values, since the last two are carried into the next block, and no more
    // than the bank's array holds.
    void block(const std::vector<float>& rms)
    {
        // Windows count from 1, so the fail bits of window n are at blockFailBits[n - 1].
        ++window;
        half_cycle_set& bank = output.v_bank[0];
        std::copy(rms.begin(), rms.end(), bank.rms);
        bank.last = last_;
        bank.before_last = beforeLast_;
        // Overwritten with the nominal value for each block, so a test of another frequency has to
        // set it after feeding.
        output.frequency[0] = settings.nominalFrequency;
        evaluator.evaluateBlock(0, reference_, window == 1, output, BlockStamp{{}, window}, nullptr);
        evaluator.blockValues(0, output);
        // Read after both evaluator calls, so the copy holds the bits left by the change
        // evaluation and by the block values.
        blockFailBits.push_back(output.phase[0].fail_bits);
        last_ = rms.back();
        beforeLast_ = rms[rms.size() - 2];
    }

    // Combines the bits of all blocks, so a failure raised in one block is found even if a later
    // block no longer shows it.
    int16_t failBitsOfAllBlocks() const
    {
        int16_t all = 0;
        for (const int16_t bits : blockFailBits)
            all |= bits;
        return all;
    }

    FlickerSettings settings;
    VoltageChangeEvaluator evaluator;
    harlo_output_f output{};
    std::int32_t window = 0;
    std::vector<int16_t> blockFailBits;

private:
    float reference_;
    float last_ = 0.0f, beforeLast_ = 0.0f;
    std::vector<float> pending_;
};

TEST(VoltageChange, StepAndHoldGivesDmaxAtOnceAndDcOnceSteady)
{
    ChangeRun run;
    run.settle();
    // The step is 11.5 V of 230 V, or 5 %.
    run.feed({{230.0f, 30}, {218.5f, 170}});
    const flicker_phase& phase = run.output.phase[0];
    // dmax from the step's half-cycle on.
    EXPECT_NEAR(phase.dmax_peak.value, 5.0f, 1e-4f);
    EXPECT_EQ(run.blockFailBits[0] & HARLO_FLICKER_FAIL_DMAX, HARLO_FLICKER_FAIL_DMAX);
    // dc at the 100th half-cycle in the band: block 2, half-cycle 30.
    EXPECT_NEAR(phase.dc_event.value, 5.0f, 1e-4f);
    EXPECT_EQ(phase.dc_event.end_window, 2);
    // The index counts from 0, and the half-cycle of the step itself is not counted: 69 more
    // follow in block 1 (31 to 99) and 31 in block 2 (0 to 30), which makes 100.
    EXPECT_EQ(phase.dc_event.end_index, 30);
    EXPECT_EQ(run.blockFailBits[0] & HARLO_FLICKER_FAIL_DC, 0);
    EXPECT_EQ(run.blockFailBits[1] & HARLO_FLICKER_FAIL_DC, HARLO_FLICKER_FAIL_DC);
    EXPECT_EQ(run.output.fail_dc[0], 1);
    EXPECT_EQ(run.output.fail_dmax[0], 1);
    EXPECT_NEAR(phase.dc_max.value, 5.0f, 1e-4f);
    // The change in progress ended with the steady state.
    EXPECT_EQ(phase.dmax_event.value, 0.0f);
    EXPECT_NEAR(phase.mean_rms, 218.5f, 1e-3f);
}

TEST(VoltageChange, StepBackWithinTheToleranceGivesNoDc)
{
    ChangeRun run;
    run.settle();
    // The dip lasts 20 half-cycles, too short for a steady state of its own, and 230.2 V is only
    // 0.09 % from the reference. The dip still counts for dmax.
    run.feed({{230.0f, 30}, {218.5f, 20}, {230.2f, 250}});
    EXPECT_EQ(run.output.phase[0].dc_event.value, 0.0f);
    EXPECT_EQ(run.failBitsOfAllBlocks() & HARLO_FLICKER_FAIL_DC, 0);
    EXPECT_NEAR(run.output.phase[0].dmax_peak.value, 5.0f, 1e-4f);
}

TEST(VoltageChange, DcWaitsForASmallStepOfTheSameBlock)
{
    // In the band but 0.35 % apart: the half-cycle that completes the
    // steady state is a large step.
    const std::vector<Level> completing = {{218.5f, 98}, {218.1f, 1}, {218.9f, 1}};
    {
        ChangeRun run;
        run.settle();
        std::vector<Level> levels = {{230.0f, 30}, {218.5f, 1}};
        levels.insert(levels.end(), completing.begin(), completing.end());
        levels.push_back({218.9f, 69});
        run.feed(levels);
        const event_record& dc = run.output.phase[0].dc_event;
        // The last reading alone, 218.9 V, would give 4.83 %, so this also shows that dc is not
        // taken from that reading.
        EXPECT_NEAR(dc.value, 5.0f, 0.01f);
        EXPECT_EQ(dc.end_window, 2);
        EXPECT_EQ(dc.end_index, 31); // the small step after the completing one
    }
    {
        // The completing half-cycle ends its block: the dc is lost.
        ChangeRun run;
        run.settle();
        // The step now falls on the last half-cycle of block 1, so the 100th after it is the last
        // of block 2. The small steps of block 3 come too late.
        std::vector<Level> levels = {{230.0f, 99}, {218.5f, 1}};
        levels.insert(levels.end(), completing.begin(), completing.end());
        levels.push_back({218.9f, 100});
        run.feed(levels);
        EXPECT_EQ(run.output.phase[0].dc_event.value, 0.0f);
    }
}

TEST(VoltageChange, DcOfExactlyTheSmallestChangeIsNotJudged)
{
    struct Case {
        float minChange;
        bool judged;
    };
    for (const Case c : {Case{0.5f, false}, Case{0.49f, true}}) {
        // With a reference of 100 V the drop to 99.5 V is exactly 0.5 %, so the results can be
        // compared for equality.
        ChangeRun run(100.0f);
        run.settings.minChange = c.minChange;
        // Below the 0.5 % change, so a dc that is judged must fail, and the fail bit tells whether
        // it was judged. The event itself is recorded either way.
        run.settings.limits.dc = 0.4f;
        run.settle();
        run.feed({{100.0f, 10}, {99.5f, 190}});
        EXPECT_EQ(run.output.phase[0].dc_event.value, 0.5f);
        EXPECT_EQ((run.failBitsOfAllBlocks() & HARLO_FLICKER_FAIL_DC) != 0, c.judged) << c.minChange;
        EXPECT_EQ(run.output.phase[0].dc_max.value, c.judged ? 0.5f : 0.0f) << c.minChange;
    }
}

TEST(VoltageChange, TmaxCountsHalfCyclesBeyondTheLimit)
{
    struct Case {
        int halfCycles;     // per block
        int beyond;         // half-cycles with d(t) over 3.3 %
        float tmaxMs;
        bool fails;
    };
    // A half-cycle counts as 8.33 ms at 60 Hz and 10 ms at 50 Hz. Exactly 500 ms still passes.
    const Case cases[] = {
        {120, 61, 61 * 8.33f, true},   // 508.13 ms
        {120, 60, 60 * 8.33f, false},  // 499.8 ms
        {100, 51, 510.0f, true},
        {100, 50, 500.0f, false},
    };
    for (const Case& c : cases) {
        ChangeRun run(230.0f, c.halfCycles);
        run.settle();
        run.feed({{230.0f, 10}, {218.5f, c.beyond}, {230.0f, 2 * c.halfCycles}});
        EXPECT_FLOAT_EQ(run.output.tmax_ms[0], c.tmaxMs) << c.beyond;
        // The integer copy drops the fraction: 508.13 becomes 508 and 499.8 becomes 499.
        EXPECT_EQ(run.output.tmax_ms_int[0], static_cast<int16_t>(c.tmaxMs)) << c.beyond;
        EXPECT_EQ(run.output.tmax_fail[0] == 1, c.fails) << c.beyond;
        EXPECT_EQ(run.output.fail_tmax[0] == 1, c.fails) << c.beyond;
        EXPECT_EQ((run.failBitsOfAllBlocks() & HARLO_FLICKER_FAIL_TMAX) != 0, c.fails) << c.beyond;
    }
}

TEST(VoltageChange, DeviationFromTheReferenceIsFlagged)
{
    ChangeRun run;
    run.settings.voltageDeviationLimit = 3.0f;
    run.settle();
    run.feed({{230.0f, 50}, {222.0f, 150}}); // 3.48 % below
    EXPECT_EQ(run.blockFailBits[0] & HARLO_FLICKER_FAIL_DEVIATION, HARLO_FLICKER_FAIL_DEVIATION);
    // Signed percent of the reference: -8 V / 230 V. The high side stays 0 because no reading lies
    // above the reference.
    EXPECT_NEAR(run.output.phase[0].dev_low, -3.478f, 1e-3f);
    EXPECT_EQ(run.output.phase[0].dev_high, 0.0f);
}

TEST(VoltageChange, BlockValuesAgainstTheNominalVoltageAndFrequency)
{
    ChangeRun run;
    // 225 V is 5 V below nominal and so over this limit, although that is only 2.17 %.
    run.settings.voltageTargetLimit = 4.6f;
    run.settings.frequencyLimit = 0.25f;
    run.settle();
    run.feed({{225.0f, 100}});
    EXPECT_EQ(run.blockFailBits[0] & HARLO_FLICKER_FAIL_VOLTAGE, HARLO_FLICKER_FAIL_VOLTAGE);
    EXPECT_EQ(run.output.phase[0].last_rms, 225.0f);
    // block() has set the nominal frequency, so the 0.3 Hz error is put in afterwards and
    // blockValues() is called directly.
    run.output.frequency[0] = 50.3f;
    run.settings.nominalFrequency = 50.0f;
    run.evaluator.blockValues(0, run.output);
    EXPECT_EQ(run.output.phase[0].fail_bits & HARLO_FLICKER_FAIL_FREQUENCY, HARLO_FLICKER_FAIL_FREQUENCY);
}

// Twenty-four switchings: each step's drop is a few half-cycles below the
// reference; the caller advances the step number on the next block.
std::vector<float> dmax24Drops()
{
    // In percent of the reference. Index 3 holds the largest drop, and index 4 lies below the 0.2
    // % tolerance and so counts as 0.
    return {1.0f, 2.5f, 1.5f, 6.0f, 0.1f, 2.0f, 1.8f, 2.2f, 3.0f, 1.1f, 1.2f, 2.4f,
            2.6f, 1.9f, 0.9f, 2.1f, 1.7f, 1.3f, 2.8f, 2.3f, 1.4f, 1.6f, 2.9f, 2.7f};
}

TEST(VoltageChange, Dmax24AveragesTheMiddleTwentyTwoDrops)
{
    ChangeRun run(230.0f, 100, FlickerProcedure::Dmax24);
    run.settle();
    const std::vector<float> drops = dmax24Drops();
    for (std::size_t step = 0; step < drops.size(); ++step) {
        const float dropped = 230.0f * (1.0f - drops[step] / 100.0f);
        // The rise fills a block of its own within step 5, whose entry must still be its 2 % drop.
        if (step == 5)
            run.feed({{236.9f, 5}}); // a rise of 3 % never counts
        run.feed({{dropped, 20}, {230.0f, 80}});
        // The step number changes between blocks; the block fed next lets the evaluator close the
        // step just finished.
        run.output.dmax_step_no = static_cast<int16_t>(step + 1);
        run.feed({{230.0f, 100}});
    }
    // Independently: drops below the tolerance count as 0, the largest and
    // the smallest are left out.
    double sum = 0.0, largest = 0.0, smallest = 100.0;
    for (const float drop : drops) {
        const double counted = drop < 0.2f ? 0.0 : drop;
        sum += counted;
        largest = std::max(largest, counted);
        smallest = std::min(smallest, counted);
    }
    // The counted drops add up to 48.9; less 6.0 and 0 that is 42.9, and divided by 22 it gives
    // 1.95 %.
    const double expected = (sum - largest - smallest) / 22.0;
    for (std::size_t step = 0; step < drops.size(); ++step)
        EXPECT_NEAR(run.output.dmax_steps[step], drops[step] < 0.2f ? 0.0f : drops[step], 1e-3f) << step;
    EXPECT_NEAR(run.output.dmax24_result, expected, 1e-4);
    EXPECT_NEAR(run.output.dmax24_max, 6.0f, 1e-3f);
    EXPECT_EQ(run.output.dmax24_max_index, 3);
    EXPECT_EQ(run.output.dmax24_min_index, 4);
    // The loop writes 24 at most, so the evaluator itself moves the number on once the result is
    // formed.
    EXPECT_EQ(run.output.dmax_step_no, 25);
    EXPECT_NEAR(run.output.phase[0].dmax_event.value, expected, 1e-4);
    EXPECT_EQ(run.output.fail_any, 0);
    // Steps are judged only by the result.
    EXPECT_EQ(run.failBitsOfAllBlocks() & HARLO_FLICKER_FAIL_DMAX, 0);
}

// A step's entry is its largest drop: a smaller drop after the voltage has
// settled again within the same step does not replace it.
TEST(VoltageChange, Dmax24KeepsTheLargestDropOfAStepAcrossSteadyStates)
{
    ChangeRun run(230.0f, 100, FlickerProcedure::Dmax24);
    run.settle();
    // The 150 half-cycles at the reference are more than the 100 a steady state takes, so the 1 %
    // drop is a new change within the same step.
    run.feed({{230.0f * 0.97f, 20}, {230.0f, 150}, {230.0f * 0.99f, 20}, {230.0f, 150}});
    run.output.dmax_step_no = 1;
    run.feed({{230.0f, 100}});
    EXPECT_NEAR(run.output.dmax_steps[0], 3.0f, 1e-3f);
}

TEST(VoltageChange, Dmax24ResultOverTheLimitFailsTheTest)
{
    ChangeRun run(230.0f, 100, FlickerProcedure::Dmax24);
    run.settle();
    for (int step = 0; step < 24; ++step) {
        run.feed({{230.0f * 0.95f, 20}, {230.0f, 80}});
        run.output.dmax_step_no = static_cast<int16_t>(step + 1);
        run.feed({{230.0f, 100}});
    }
    // With 24 equal drops, leaving out the largest and the smallest changes nothing, and the
    // average is 5 %.
    EXPECT_NEAR(run.output.dmax24_result, 5.0f, 1e-3f);
    EXPECT_EQ(run.output.fail_any, 1);
}

TEST(VoltageChange, SettlingBlocksClearTheStickyResults)
{
    ChangeRun run;
    run.settle();
    // A drop of 13 % held for 90 half-cycles, or 900 ms, so there are failures to clear.
    run.feed({{230.0f, 10}, {200.0f, 90}});
    ASSERT_EQ(run.output.fail_dmax[0], 1);
    // Set by hand, so that the last check does not depend on the evaluator having raised it.
    run.output.event_flag = 1;
    run.evaluator.settlingBlock(run.output);
    EXPECT_EQ(run.output.fail_dmax[0], 0);
    EXPECT_EQ(run.output.fail_tmax[0], 0);
    EXPECT_EQ(run.output.tmax_ms[0], 0.0f);
    EXPECT_EQ(run.output.event_flag, 0);
}

} // namespace
} // namespace harlo
