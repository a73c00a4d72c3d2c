/*
 * Checks how limits follow from a class code and how the statistics turn classified sensations
 * into Pst and Plt values, verdicts, histories and fail events. The period tests share PeriodRun,
 * which feeds one phase a constant sensation per period and keeps a copy of the output after each.
 * Because such a sensation has a closed-form Pst, expected values can be calculated by hand. The
 * replay test feeds those copies to a second FlickerStatistics and expects the same histories,
 * while the fail event test sets the fail bits itself and needs no periods.
 */
#include "FlickerStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace harlo {
namespace {

TEST(FlickerLimits, FollowTheClassCode)
{
    harlo_ini ini{};
    ini.misc[HARLO_MISC_DT_LIMIT] = 3.3f;
    ini.misc[HARLO_MISC_DMAX_LIMIT] = 4.0f;
    ini.misc[HARLO_MISC_DC_LIMIT] = 3.3f;
    ini.misc[HARLO_MISC_PST_LIMIT] = 1.0f;
    ini.misc[HARLO_MISC_PLT_LIMIT] = 0.65f;
    ini.misc[HARLO_MISC_LIMIT_SCALE] = 1.33f;
    struct Case {
        int16_t classCode;
        FlickerLimits limits;
    };
    // Code 102 multiplies dt, dmax and dc by the scale, so 4.0 becomes 5.32, and gives 0 for Pst
    // and Plt. Of the codes listed, only 100 keeps a Plt limit.
    const Case cases[] = {
        {100, {3.3f, 4.0f, 3.3f, 1.0f, 0.65f}},
        {101, {3.3f, 4.0f, 3.3f, 1.0f, 0.0f}},
        {102, {3.3f * 1.33f, 4.0f * 1.33f, 3.3f * 1.33f, 0.0f, 0.0f}},
        {103, {3.3f, 4.0f, 3.3f, 1.0f, 0.0f}},
        {104, {3.3f, 4.0f, 3.3f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        ini.class_code = c.classCode;
        const FlickerLimits limits = flickerLimitsInUse(ini);
        EXPECT_FLOAT_EQ(limits.dt, c.limits.dt) << c.classCode;
        EXPECT_FLOAT_EQ(limits.dmax, c.limits.dmax) << c.classCode;
        EXPECT_FLOAT_EQ(limits.dc, c.limits.dc) << c.classCode;
        EXPECT_EQ(limits.pst, c.limits.pst) << c.classCode;
        EXPECT_EQ(limits.plt, c.limits.plt) << c.classCode;
    }
}

// Periods of a steady sensation each, run through the statistics of one
// phase as the session runs them after settling.
class PeriodRun {
public:
    explicit PeriodRun(FlickerProcedure procedure = FlickerProcedure::Normal)
    {
        settings.settleBlocks = 10;
        settings.nominalFrequency = 50.0f;
        settings.procedure = procedure;
        settings.limits = FlickerLimits{3.3f, 4.0f, 3.3f, 1.0f, 0.65f};
        // The settings go in before the phase is started. The restart stamp has window 0, the
        // origin from which period() counts its blocks.
        statistics.start(settings);
        statistics.startPhase(0, output);
        statistics.restart(0, output, stats, BlockStamp{{9, 0, 0}, 0});
    }

    // One period whose every sample has the given sensation; only its last
    // block is run, as the blocks before it change nothing that the period
    // end reads.
    void period(double sensation)
    {
        ++periods;
        FlickerClassifier classifier;
        for (int n = 0; n < 1000; ++n)
            classifier.add(sensation);
        // The window is cumulative: after the increment above, the first period ends at
        // kBlocksPerPstPeriod and the second at twice that. The stamp's minute is the period
        // number modulo 60, so tests can tell from a stored time which period it belongs to.
        const std::int32_t window = periods * kBlocksPerPstPeriod;
        const BlockStamp stamp{{static_cast<int16_t>(periods / 60), static_cast<int16_t>(periods % 60), 7}, window};
        // The output is reused from period to period, so fail bits of the previous period would
        // otherwise still be set when this one is checked.
        output.phase[0].fail_bits = 0;
        statistics.updateRunningPst(0, classifier, output);
        // The stamp's window leaves out the settling blocks, whereas the block number passed here
        // includes them.
        statistics.fillChartSlot(0, output, stats, stamp, window + settings.settleBlocks);
        ended = statistics.endPeriodIfDue(0, output, stats, stamp);
        // Copied only after the period end, so that each copy holds that period's final Pst and
        // Plt records.
        outputs.push_back(output);
    }

    FlickerSettings settings;
    FlickerStatistics statistics;
    harlo_output_f output{};
    harlo_stats_f stats{};
    int periods = 0;
    bool ended = false;
    std::vector<harlo_output_f> outputs;
};

// A steady sensation s puts every percentile at the upper threshold of its
// class.
double pstOfSteady(double upperThreshold) { return std::sqrt(0.5096 * upperThreshold); }

TEST(FlickerStatistics, PeriodEndFixesAndJudgesPstAndPlt)
{
    struct Case {
        double sensation;
        double upperThreshold;
        bool pstFails;
        bool pltFails;
    };
    // With limits of 1.0 for Pst and 0.65 for Plt, threshold 1.1 gives Pst 0.749 and passes both.
    // Threshold 2.1 gives Pst 1.034 and Plt 0.452, failing Pst alone; 5.2 gives 1.628 and 0.711,
    // failing both.
    const Case cases[] = {{1.0, 1.1, false, false}, {2.0, 2.1, true, false}, {5.0, 5.2, true, true}};
    for (const Case& c : cases) {
        PeriodRun run;
        run.period(c.sensation);
        ASSERT_TRUE(run.ended);
        const flicker_phase& phase = run.output.phase[0];
        const double pst = pstOfSteady(c.upperThreshold);
        EXPECT_NEAR(phase.pst_rec.value, pst, 1e-6) << c.sensation;
        EXPECT_EQ(phase.pst_rec.count, 1);
        // One period's cube is already divided by the full twelve, hence the cube root of 12. The
        // count stays 0 until the group is complete.
        EXPECT_NEAR(phase.plt_rec.value, pst / std::cbrt(12.0), 1e-6) << c.sensation;
        EXPECT_EQ(phase.plt_rec.count, 0);
        EXPECT_EQ(run.output.fail_pst[0] == 1, c.pstFails) << c.sensation;
        EXPECT_EQ((phase.fail_bits & HARLO_FLICKER_FAIL_PST) != 0, c.pstFails) << c.sensation;
        EXPECT_EQ(run.output.fail_plt[0] == 1, c.pltFails) << c.sensation;
        EXPECT_EQ((phase.fail_bits & HARLO_FLICKER_FAIL_PLT) != 0, c.pltFails) << c.sensation;
        EXPECT_EQ(run.stats.history[0].pst_hist[0], phase.pst_rec.value);
        EXPECT_EQ(run.stats.pst_time[0][1], 1);
    }
}

TEST(FlickerStatistics, ProceduresJudgeNeitherPstNorPlt)
{
    for (const FlickerProcedure procedure : {FlickerProcedure::Inrush, FlickerProcedure::Dmax24}) {
        PeriodRun run(procedure);
        // Only the Plt limit is zeroed. The Pst limit stays at 1.0, which a sensation of 5.0
        // exceeds, so the procedure itself has to suppress the Pst verdict.
        run.settings.limits.plt = 0.0f;
        run.statistics.start(run.settings);
        run.period(5.0);
        EXPECT_EQ(run.output.fail_pst[0], 0);
        EXPECT_EQ(run.output.fail_plt[0], 0);
        EXPECT_EQ(run.output.phase[0].fail_bits, 0);
    }
}

TEST(FlickerStatistics, PltGroupsOfTwelvePeriods)
{
    PeriodRun run;
    for (int k = 0; k < 12; ++k)
        run.period(1.0);
    const flicker_history& history = run.stats.history[0];
    const double pst = pstOfSteady(1.1);
    EXPECT_EQ(run.output.phase[0].plt_rec.count, 1);
    EXPECT_NEAR(history.plt_hist[0], pst, 1e-6); // a full group of equal Pst
    run.period(2.0);
    EXPECT_EQ(run.output.phase[0].plt_rec.count, 1);
    EXPECT_NEAR(history.plt_hist[1], pstOfSteady(2.1) / std::cbrt(12.0), 1e-6); // the open group so far
    EXPECT_NEAR(history.plt_hist[0], pst, 1e-6);
    // The open group's entry carries the time of its latest period, here the thirteenth.
    EXPECT_EQ(run.stats.plt_time[1][1], 13);
}

TEST(FlickerStatistics, HistoriesKeepTheLatestDayInOrder)
{
    PeriodRun run;
    const int periods = 150;
    // Neighbouring periods differ in sensation, so a history shifted by one slot would show.
    for (int k = 0; k < periods; ++k)
        run.period(0.1 * (k % 40 + 1)); // class thresholds 0.1 to 4.0
    const flicker_history& history = run.stats.history[0];
    // The 144 latest Pst, the oldest first; the times with them.
    for (int slot = 0; slot < 144; ++slot) {
        // With 150 periods the first six have dropped out: slot 0 holds period 6, stamped minute
        // 7, and slot 143 holds period 149, stamped minute 30.
        const int period = periods - 144 + slot; // 0-based
        EXPECT_EQ(history.pst_hist[slot], run.outputs[static_cast<std::size_t>(period)].phase[0].pst_rec.value) << slot;
        EXPECT_EQ(run.stats.pst_time[slot][1], (period + 1) % 60) << slot;
    }
    // 12 completed groups and the open one: the latest twelve entries.
    EXPECT_EQ(run.output.phase[0].plt_rec.count, 12);
    // 150 periods make twelve full groups and six periods of a thirteenth. That is one entry more
    // than the twelve checked here, so the open group comes last.
    EXPECT_EQ(history.plt_hist[11], run.output.phase[0].plt_rec.value);
}

TEST(FlickerStatistics, ReplayRebuildsTheLiveHistories)
{
    PeriodRun live;
    for (int k = 0; k < 150; ++k)
        live.period(0.1 * (k % 40 + 1));

    FlickerStatistics replay;
    replay.start(live.settings);
    harlo_stats_f stats{};
    replay.clearHistories(0, stats);
    // Replay sees only the stored outputs, in their original order, and no classifier, so both
    // values and times must be recoverable from them.
    for (const harlo_output_f& stored : live.outputs)
        replay.replaySeverity(0, stored, stats, HARLO_PROGRAM_REVISION);
    const flicker_history& expected = live.stats.history[0];
    for (int k = 0; k < 144; ++k)
        EXPECT_EQ(stats.history[0].pst_hist[k], expected.pst_hist[k]) << k;
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(stats.history[0].plt_hist[k], expected.plt_hist[k]) << k;
    for (int k = 0; k < 144; ++k)
        EXPECT_EQ(stats.pst_time[k][1], live.stats.pst_time[k][1]) << k;
}

TEST(FlickerStatistics, OneFailEventPerBlockOnTheFirstFailingPhase)
{
    FlickerSettings settings;
    FlickerStatistics statistics;
    statistics.start(settings);
    harlo_output_f output{};
    const time_hms clock{11, 22, 33};

    output.phase[1].fail_bits = HARLO_FLICKER_FAIL_DC;
    output.phase[2].fail_bits = HARLO_FLICKER_FAIL_DMAX;
    // Phases are passed in ascending order. Phase 0 has no fail bits, phase 1 raises the event,
    // and phase 2 must not overwrite it in the same block.
    for (int p = 0; p < 3; ++p)
        statistics.raiseFailEvent(p, output, 40, clock);
    EXPECT_EQ(output.event_flag, 1);
    EXPECT_EQ(output.event_phase, 1);
    EXPECT_EQ(output.event_block, 40);
    EXPECT_EQ(output.event_time[2], 33);
    EXPECT_EQ(output.fail_any, 1);

    // The same block number (a late block's number reused) raises nothing new.
    output.event_flag = 0;
    // The fail bits are still set, so only the repeated block number 40 keeps the flag down.
    for (int p = 0; p < 3; ++p)
        statistics.raiseFailEvent(p, output, 40, clock);
    EXPECT_EQ(output.event_flag, 0);

    // A block without failures clears the flag; fail_any stays.
    for (int p = 0; p < 3; ++p)
        output.phase[p].fail_bits = 0;
    output.event_flag = 1;
    for (int p = 0; p < 3; ++p)
        statistics.raiseFailEvent(p, output, 41, clock);
    EXPECT_EQ(output.event_flag, 0);
    EXPECT_EQ(output.fail_any, 1);
}

} // namespace
} // namespace harlo
