/*
 * Feeds synthetic mains signals through a flicker session, one second at a time, and checks the
 * half-cycle RMS values, voltage changes, severities, failure events and dumps that come out. A
 * test sets up a FlickerRun, with its header, card rate and signals, before start(), because
 * start() builds the sample generators and the session from them. It then runs the settling
 * blocks, whose count comes from the settings, and reads the run's output, stats and eventWave
 * after the blocks that follow. Expected values come from the signal put in, from a second run
 * that must match, or from the severity tables.
 */
#include "CaseName.h"
#include "FlickerDump.h"
#include "FlickerRun.h"
#include "IecFlickerTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace harlo {
namespace {

using testing::FlickerRun;
using testing::supply;

// A frequencyChoice of 0 stands for 50 Hz and 1 for 60 Hz. With currentRanges at 0, a one-phase
// test scans all the current ranges and a three-phase test scans voltages only.
sim::SyntheticTest flickerTest(int frequencyChoice, bool threePhase, int currentRanges = 0)
{
    sim::SyntheticTest test;
    test.testCategory = HARLO_TEST_FLICKER;
    test.frequencyChoice = frequencyChoice;
    test.threePhase = threePhase;
    test.currentRanges = currentRanges;
    return test;
}

// One row of the expected block shape. The two counts multiply to the samples of one second: 100
// half-cycles of 100 samples are 10000, and 120 of 80 are 9600.
struct Layout {
    int frequencyChoice;
    bool threePhase;
    int halfCycles;
    int samplesPerHalfCycle;
};

// Frequency and phase count together are enough to keep the names of the four rows apart, as
// GoogleTest requires within a suite.
std::string layoutName(const ::testing::TestParamInfo<Layout>& info)
{
    return std::string(info.param.frequencyChoice == 0 ? "50Hz" : "60Hz") + (info.param.threePhase ? "_3phase" : "_1phase");
}

class HalfCycleLayout : public ::testing::TestWithParam<Layout> {};

// A pure sine must give the same RMS in each half-cycle of the block, within 0.05 %, which is
// 0.115 V at 230 V.
TEST_P(HalfCycleLayout, SineReadsItsRmsInEveryHalfCycle)
{
    const Layout& layout = GetParam();
    FlickerRun run(flickerTest(layout.frequencyChoice, layout.threePhase));
    const double mains = layout.frequencyChoice == 0 ? 50.0 : 60.0;
    const int phases = layout.threePhase ? 3 : 1;
    run.setSignal(supply(mains, phases, 230.0));
    ASSERT_TRUE(run.start());
    EXPECT_EQ(run.session.settings().block.halfCycles, layout.halfCycles);
    EXPECT_EQ(run.session.settings().block.samplesPerHalfCycle, layout.samplesPerHalfCycle);

    // The settling blocks have to pass first: only the block after them is a window with results
    // to judge.
    const int settle = run.session.settings().settleBlocks;
    run.run(settle);
    // After the last settling block output.frequency holds each phase's reference voltage, not a
    // frequency. This check therefore has to come before next(), after which the same field reads
    // the mains frequency.
    for (int p = 0; p < phases; ++p)
        EXPECT_NEAR(run.output.frequency[p], 230.0, 230.0 * 0.0005) << "reference of phase " << p;
    ASSERT_EQ(run.next(), FlickerBlockResult::Analysed);
    for (int p = 0; p < phases; ++p) {
        for (int s = 0; s < layout.halfCycles; ++s)
            EXPECT_NEAR(run.output.v_bank[p].rms[s], 230.0, 230.0 * 0.0005) << "phase " << p << " half-cycle " << s;
        EXPECT_NEAR(run.output.frequency[p], mains, 0.01);
        EXPECT_NEAR(run.output.phase[p].mean_rms, 230.0, 230.0 * 0.0005);
    }
}

// At 60 Hz the three-phase scan takes 80 samples a half-cycle where the one-phase scan takes 100,
// so the two 60 Hz rows differ in rate as well as in phases.
INSTANTIATE_TEST_SUITE_P(EveryBlockLayout, HalfCycleLayout,
                         ::testing::Values(Layout{0, false, 100, 100}, Layout{0, true, 100, 100},
                                           Layout{1, false, 120, 100}, Layout{1, true, 120, 80}),
                         layoutName);

// The one-second blocks of the card families whose half-cycles hold a
// fraction of a sample, each rate worked out from the family's clock and
// divisor: DATAQ (16 MHz, also the rates of simulation mode), the NI-DAQ E
// card (20 MHz), the DAQCard-700 (1 MHz over its channels) and the Exacq
// (10000 S/s whatever the mains).
struct CardRate {
    const char* name;
    int frequencyChoice;
    bool threePhase;
    // The rate is that of one channel, so a clock shared by three channels is divided by 3 as
    // well: 16e6 / (3 * 533) is 10006.25 samples a second, or 100.06 in each of 100 half-cycles.
    double sampleRate; // and samples per window: one second
};

constexpr CardRate kFractionalCardRates[] = {
    {"Dataq60Hz", 1, false, 16e6 / 1333},                     // 100.025 samples a half-cycle
    {"Dataq50HzThreePhase", 0, true, 16e6 / (3 * 533)},       // 100.06
    {"Dataq60HzThreePhase", 1, true, 16e6 / (3 * 556)},       // 79.93
    {"NiDaq60Hz", 1, false, 20e6 / 1666},                     // 100.03
    {"NiDaq60HzThreePhase", 1, true, 20e6 / 2083},            // 80.008
    {"Exacq60Hz", 1, false, 10000},                           // 83.33
    {"Exacq60HzThreePhase", 1, true, 10000},                  // 83.33
    {"DaqCard700At60Hz", 1, false, 1e6 / 83},                 // 100.4
    {"DaqCard700At50HzThreePhase", 0, true, 1e6 / (3 * 100)}, // 33.33
};

// A flicker run of one family's block: the card's rate and window in the
// settings, the supply's phases on the scan.
FlickerRun cardRun(const CardRate& rate)
{
    FlickerRun run(flickerTest(rate.frequencyChoice, rate.threePhase));
    // The rate has to be in place before start(), which passes it to the signal synthesisers and
    // to the session alike. Set later, the samples and the analysis would no longer agree on the
    // length of a second.
    run.setCardRate(rate.sampleRate);
    return run;
}

class FractionalHalfCycles : public ::testing::TestWithParam<CardRate> {
protected:
    // The supply must run at the frequency the header was made for, so it is worked out from the
    // same choice.
    double mains() const { return GetParam().frequencyChoice == 0 ? 50.0 : 60.0; }
    int phases() const { return GetParam().threePhase ? 3 : 1; }
};

// Half-cycles that begin between two samples must not make a steady supply look as if it wavers. A
// half-cycle of 83.33 samples cut to 83 whole ones would give an RMS that drifts along the block.
TEST_P(FractionalHalfCycles, SteadySupplyReadsFlatHalfCyclesAndNoChange)
{
    FlickerRun run = cardRun(GetParam());
    run.setSignal(supply(mains(), phases(), 230.0, 5.0));
    ASSERT_TRUE(run.start());
    const flicker_block& block = run.session.settings().block;
    ASSERT_EQ(block.halfCycles, static_cast<int>(2 * mains()));
    // Guards the table itself: a row whose half-cycles held a whole number of samples would pass
    // without testing the fractional case.
    ASSERT_NE(block.samplesPerHalfCycle, std::floor(block.samplesPerHalfCycle));

    // The converter's resolution: a few counts of 0.02 V, some 0.03 % of
    // the supply and seven times finer than the steady-state tolerance.
    const double resolution = 3.0 * run.ini().chan_scale[0];
    // The same margin as a percent of 230 V, the unit of the change results: 0.06 V is about 0.026
    // %.
    const double resolutionPercent = 100.0 * resolution / 230.0;
    run.run(run.session.settings().settleBlocks + 3);
    for (int p = 0; p < phases(); ++p) {
        const half_cycle_set& bank = run.output.v_bank[p];
        // Only the first halfCycles entries belong to this block, 100 at 50 Hz and 120 at 60 Hz,
        // so the search stops there.
        const auto [low, high] = std::minmax_element(bank.rms, bank.rms + block.halfCycles);
        EXPECT_NEAR(*low, 230.0, resolution) << "phase " << p;
        EXPECT_NEAR(*high, 230.0, resolution) << "phase " << p;
        EXPECT_LT(*high - *low, resolution) << "phase " << p;
        const flicker_phase& results = run.output.phase[p];
        // The event values must be exactly zero, since a steady supply has no change to record.
        // The peak and step values further down may show the converter's rounding, so they only
        // have to stay within the resolution.
        EXPECT_EQ(results.dmax_event.value, 0.0f) << "phase " << p;
        EXPECT_EQ(results.dc_event.value, 0.0f) << "phase " << p;
        EXPECT_EQ(results.dc_max.value, 0.0f) << "phase " << p;
        EXPECT_LT(std::abs(results.dmax_peak.value), resolutionPercent) << "phase " << p;
        EXPECT_LT(std::abs(results.step_max.value), resolutionPercent) << "phase " << p;
        EXPECT_EQ(results.fail_bits, 0) << "phase " << p;
        EXPECT_NEAR(results.mean_rms, 230.0, resolution) << "phase " << p;
        EXPECT_NEAR(run.output.frequency[p], mains(), 0.01) << "phase " << p;
    }
    // A one-phase scan carries the current too.
    if (phases() == 1) {
        // The three-phase runs here scan voltages only, so there is no current to compare for
        // them.
        const half_cycle_set& currents = run.output.i_bank[0];
        for (int s = 0; s < block.halfCycles; ++s)
            EXPECT_NEAR(currents.rms[s], 5.0, 5.0 * 1e-3) << "half-cycle " << s;
    }
    EXPECT_EQ(run.output.fail_any, 0);
}

TEST_P(FractionalHalfCycles, VoltageStepReadsItsChange)
{
    // A 3 % drop 0.43 s into the third block after settling, held.
    FlickerRun run = cardRun(GetParam());
    // The session has not started yet, so the settling count is read from the header and not from
    // the session's settings.
    const int settle = static_cast<int>(run.ini().misc[HARLO_MISC_SETTLE_BLOCKS]);
    sim::SignalContent signal = supply(mains(), phases(), 230.0);
    // Blocks count from 1 and block b covers the second from b - 1 to b, so a step at settle +
    // 2.4321 s falls in block settle + 3, which is window 3.
    signal.steps = {{settle + 2.4321, -3.0}};
    run.setSignal(signal);
    ASSERT_TRUE(run.start());
    // Two more blocks follow the one with the step, which gives the new level the full steady
    // second it needs before the change counts as ended.
    run.run(settle + 5);
    for (int p = 0; p < phases(); ++p) {
        // The step leaves the block that holds it a DC part of a few
        // hundredths of a volt, whose removal shifts its half-cycles by up
        // to some 0.02 %.
        const flicker_phase& results = run.output.phase[p];
        EXPECT_NEAR(results.dmax_peak.value, 3.0, 0.03) << "phase " << p;
        EXPECT_NEAR(results.dc_event.value, 3.0, 0.03) << "phase " << p;
        // The voltage has been steady for a second at 2.43 + 1 = 3.43 s after settling, which lies
        // in window 4, so the change ends there and not in the window of the step.
        EXPECT_EQ(results.dc_event.end_window, 4) << "phase " << p;
        // The mean is that of the last block, which lies wholly after the step: 230 V less 3 % is
        // 223.1 V.
        EXPECT_NEAR(results.mean_rms, 230.0 * 0.97, 3.0 * run.ini().chan_scale[0]) << "phase " << p;
        EXPECT_EQ(run.output.fail_dmax[p], 0) << "phase " << p;
        EXPECT_EQ(run.output.fail_dc[p], 0) << "phase " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(CardFamilies, FractionalHalfCycles, ::testing::ValuesIn(kFractionalCardRates),
                         [](const ::testing::TestParamInfo<CardRate>& info) { return std::string(info.param.name); });

// Each case starts from settings the session takes, a one-phase 50 Hz test, and spoils them in one
// respect, so that a refusal can be put down to that respect.
TEST(FlickerSession, RefusesSettingsItCannotAnalyse)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(FileHeader&);
    };
    const Case cases[] = {
        {"a window that misses one second by more than a sample", [](FileHeader& h) { h.ini.sample_rate = 10050.0f; }},
        {"a 400 Hz supply", [](FileHeader& h) { h.ini.f_nominal = 400.0f; h.ini.sample_rate = 80000.0f; }},
        {"more samples than a block may hold",
         [](FileHeader& h) { h.ini.sample_rate = h.ini.window_samples = 12600.0f; }},
        {"fewer than 10 samples a half-cycle (the DAQCard-700's three channels at 60 Hz)",
         [](FileHeader& h) {
             // At 60 Hz a second has 120 half-cycles, so 1e6 / 1500 = 666.7 samples a second leave
             // about 5.6 for each. The supply frequency is set along with the rate because the
             // count depends on both.
             h.ini.f_nominal = 60.0f;
             h.ini.sample_rate = h.ini.window_samples = static_cast<float>(1e6 / 1500);
         }},
        {"no settling block", [](FileHeader& h) { h.ini.misc[HARLO_MISC_SETTLE_BLOCKS] = 0.0f; }},
        {"a three-phase scan of one channel", [](FileHeader& h) { h.ini.load_type = 2; h.ini.channels = 1; }},
        {"no current range", [](FileHeader& h) { h.setup.cur_chan = 4; }},
        {"a coefficient that is no number", [](FileHeader& h) { h.ini.voltage_limits[9] = std::nanf(""); }},
    };
    for (const Case& c : cases) {
        // A new run for each case keeps one case's spoiled header out of the next.
        FlickerRun run(flickerTest(0, false));
        c.spoil(run.header());
        // Calls the session's own start() and not the run's, which would first build a scan layout
        // and generators from the spoiled header.
        EXPECT_FALSE(run.session.start(run.ini(), run.setup())) << c.what;
    }
}

// The middle range with all ranges scanned; else the range the setup
// names, each with its own calibration.
TEST(FlickerSession, MeasuresTheCurrentOfItsRange)
{
    // Indexed by the setup's choice, where 0 means all ranges are scanned. The ranges count from 1
    // because entry 0 of chan_scale belongs to the voltage.
    const int rangeOfChoice[] = {2, 1, 2, 3};
    for (int curChan = 0; curChan <= 3; ++curChan) {
        FlickerRun run(flickerTest(0, false, curChan));
        run.setSignal(supply(50.0, 1, 230.0, 5.0));
        ASSERT_TRUE(run.start());
        run.run(run.session.settings().settleBlocks + 1);
        for (int s = 0; s < 100; ++s)
            ASSERT_NEAR(run.output.i_bank[0].rms[s], 5.0, 0.005) << curChan << ", half-cycle " << s;
        // The current's RMS would read 5 A from any range that is scaled correctly, so the scale
        // itself is compared to show which range was used.
        EXPECT_EQ(run.output.wave[0].i_scale, run.ini().chan_scale[rangeOfChoice[curChan]]) << curChan;
    }
}

// The signal does carry 5 A, so a current of zero shows that the scan has no current channel, not
// that the load draws nothing.
TEST(FlickerSession, VoltageOnlyScanHasNoCurrent)
{
    FlickerRun run(flickerTest(0, true));
    run.setSignal(supply(50.0, 3, 230.0, 5.0));
    ASSERT_TRUE(run.start());
    run.run(run.session.settings().settleBlocks + 1);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(run.output.i_bank[p].rms[0], 0.0f) << p;
        EXPECT_NEAR(run.output.v_bank[p].rms[0], 230.0, 0.2) << p;
    }
}

// Phase A is healthy and comes before the weak phase B, so its results stay at zero only if all
// phases are checked before the first one is written.
TEST(FlickerSession, AWeakPhaseLeavesEveryPhaseOfItsBlockUntouched)
{
    FlickerRun run(flickerTest(0, true));
    sim::SignalContent signal = supply(50.0, 3, 230.0);
    signal.phases[1].voltage.rms = 0.5; // below the minimum peak
    run.setSignal(signal);
    ASSERT_TRUE(run.start());
    // This is the run's first block, so the output still holds the zeros it was created with and
    // any write to it would show.
    EXPECT_EQ(run.next(), FlickerBlockResult::NoSignal);
    EXPECT_EQ(run.output.v_bank[0].rms[10], 0.0f) << "phase A before the weak phase";
    EXPECT_EQ(run.output.frequency[0], 0.0f);
    EXPECT_EQ(run.output.analysed_count, 0);
}

// Compares whole records, including fields that no test names. It suits only plain records without
// pointers, as the bytes of a pointer say nothing about what it points to.
template <typename Record>
std::vector<unsigned char> bytesOf(const Record& record)
{
    const auto* first = reinterpret_cast<const unsigned char*>(&record);
    return std::vector<unsigned char>(first, first + sizeof(Record));
}

// A three-phase block whose phase B or C has lost its supply is no window:
// the caller's records stay byte for byte as they were, phase A at 207 V
// included, and no phase's meter or statistics take the block, so that the
// windows after it read what a test without it reads.
TEST(FlickerSession, ABlockWithoutSupplyOnPhaseBOrCChangesNothing)
{
    // Phases are counted from 0, so 1 is B and 2 is C.
    for (const int gone : {1, 2}) {
        SCOPED_TRACE(gone);
        sim::SignalContent signal = supply(50.0, 3, 230.0, 5.0);
        signal.phases[0].voltage.rms = 207.0;
        // A flickering supply keeps the meter's state changing. With a steady one, a meter that
        // wrongly took in the extra block could still read the same afterwards.
        signal.modulation = {sim::ModulationShape::Rectangular, 8.8, 1.0};
        FlickerRun with(flickerTest(0, true));
        FlickerRun without(flickerTest(0, true));
        // Both runs get the same signal and the same number of blocks, so the one difference
        // between them is the block without supply.
        for (FlickerRun* run : {&with, &without}) {
            run->setSignal(signal);
            ASSERT_TRUE(run->start());
            run->run(run->session.settings().settleBlocks + 4);
        }
        // The copies have to be taken before the spoiled block, as the run passes these same
        // records to the session each time.
        const auto output = bytesOf(with.output);
        const auto stats = bytesOf(with.stats);
        const auto eventWave = bytesOf(with.eventWave);
        ASSERT_EQ(with.blockWithoutSupply({gone}), FlickerBlockResult::NoSignal);
        EXPECT_TRUE(bytesOf(with.output) == output);
        EXPECT_TRUE(bytesOf(with.stats) == stats);
        EXPECT_TRUE(bytesOf(with.eventWave) == eventWave);

        // The lost block did not advance the run's number, so both runs now get the same samples.
        // A trace left in a filter or a statistic would make the windows differ.
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(with.next(), FlickerBlockResult::Analysed);
            ASSERT_EQ(without.next(), FlickerBlockResult::Analysed);
            EXPECT_TRUE(bytesOf(with.output) == bytesOf(without.output)) << "block " << with.blockNumber();
            EXPECT_TRUE(bytesOf(with.stats) == bytesOf(without.stats)) << "block " << with.blockNumber();
        }
        EXPECT_NEAR(with.output.phase[0].mean_rms, 207.0, 0.5);
        // Without this, two meters that both stood idle at zero would pass the comparisons above.
        EXPECT_GT(with.output.phase[0].pst_running, 0.5f) << "phase A's meter runs on";
    }
}

TEST(FlickerSession, CompensationAnalysesPhaseAOnly)
{
    FlickerRun run(flickerTest(0, true));
    // The variant has to be set before start(), which hands the setup to the session.
    run.setup().sys_variant = HARLO_SYS_VARIANT_COMPENSATION;
    run.setSignal(supply(50.0, 3, 230.0));
    ASSERT_TRUE(run.start());
    run.run(run.session.settings().settleBlocks + 2);
    EXPECT_NEAR(run.output.v_bank[0].rms[0], 230.0, 0.2);
    EXPECT_EQ(run.output.v_bank[1].rms[0], 0.0f);
    // The analysed count includes the settling blocks, so it equals the run's block number and not
    // the two windows after settling.
    EXPECT_EQ(run.output.analysed_count, run.blockNumber());
}

TEST(FlickerSession, CompensationJudgesTheMeasuredVoltage)
{
    // The block's mean voltage is the measured one, so a supply at its
    // nominal value passes the voltage target.
    FlickerRun run(flickerTest(0, false));
    run.setup().sys_variant = HARLO_SYS_VARIANT_COMPENSATION;
    run.setSignal(supply(50.0, 1, 230.0));
    ASSERT_TRUE(run.start());
    run.run(run.session.settings().settleBlocks + 3);
    EXPECT_NEAR(run.output.phase[0].mean_rms, 230.0, 0.2);
    // Only the voltage bit is masked out and judged; the other limits are no concern of this test.
    EXPECT_EQ(run.output.phase[0].fail_bits & HARLO_FLICKER_FAIL_VOLTAGE, 0);
}

TEST(FlickerSession, PhasesKeepTheirOwnState)
{
    // Each phase of a three-phase session gives what a one-phase session of
    // its signal gives.
    sim::SignalContent steady = supply(50.0, 1, 230.0);
    sim::SignalContent modulated = supply(50.0, 1, 230.0);
    // The angle matches phase B's place in a three-phase supply. The one-phase run below uses this
    // same signal, so both sessions get the same samples and their results can be compared for
    // equality.
    modulated.phases[0].voltage.phaseDegrees = -120.0;
    modulated.modulation = {sim::ModulationShape::Sinusoidal, 8.8, 0.25};
    sim::SignalContent rectangular = supply(50.0, 1, 230.0);
    rectangular.phases[0].voltage.phaseDegrees = -240.0;
    rectangular.modulation = {sim::ModulationShape::Rectangular, 3.0, 0.5};

    FlickerRun three(flickerTest(0, true));
    three.setPhaseSignal(0, steady);
    three.setPhaseSignal(1, modulated);
    three.setPhaseSignal(2, rectangular);
    ASSERT_TRUE(three.start());
    const int blocks = three.session.settings().settleBlocks + 20;
    three.run(blocks);

    // In the order of the phases set above, so that index p is phase p of the three-phase run.
    const sim::SignalContent* alone[] = {&steady, &modulated, &rectangular};
    for (int p = 0; p < 3; ++p) {
        FlickerRun one(flickerTest(0, false));
        one.setSignal(*alone[p]);
        ASSERT_TRUE(one.start());
        one.run(blocks);
        // The results must be equal to the last bit: a tolerance could hide a small leak from one
        // phase's filters into another's.
        EXPECT_EQ(three.output.phase[p].pst_running, one.output.phase[0].pst_running) << p;
        EXPECT_EQ(three.output.v_bank[p].rms[37], one.output.v_bank[0].rms[37]) << p;
        // Entry 19 is the twentieth window, the last one of settle + 20 blocks.
        EXPECT_EQ(three.stats.history[p].pst_run_hist[19], one.stats.history[0].pst_run_hist[19]) << p;
    }
    // A steady phase near zero beside a flickering one shows that the phases really differ, so a
    // mix-up between them could not pass as equality.
    EXPECT_LT(three.output.phase[0].pst_running, 0.1f);
    EXPECT_GT(three.output.phase[1].pst_running, 0.3f);
}

// Each phase's supply falls by its own change and comes back every half
// second from just after settling on: it is never steady for a second, so
// the dmax of every window is that of the change in progress, the phase's
// fall from its reference.
struct PhaseChanges {
    const char* name;
    int frequencyChoice;
    // The fall of phases A, B and C, each in percent of that phase's own supply.
    double percent[3];
};

// GoogleTest finds this by its name and prints the case's name in messages in place of its raw
// bytes.
void PrintTo(const PhaseChanges& c, std::ostream* out) { *out << c.name; }

class ThreePhaseDmax : public ::testing::TestWithParam<PhaseChanges> {};

TEST_P(ThreePhaseDmax, EveryWindowShowsEachPhasesOwnChange)
{
    const PhaseChanges& c = GetParam();
    FlickerRun run(flickerTest(c.frequencyChoice, true));
    const double hz = run.ini().f_nominal;
    const int settle = static_cast<int>(run.ini().misc[HARLO_MISC_SETTLE_BLOCKS]);
    constexpr int windows = 12;
    for (int p = 0; p < 3; ++p) {
        sim::SignalContent own = supply(hz, 1, 230.0);
        own.phases[0].voltage.phaseDegrees = -120.0 * p;
        // Two steps a window, a fall for even k and a return for odd k. Window 1 falls at 0.3 s
        // and comes back at 0.8 s, and the last of the 24 steps comes at 11.8 s, inside window 12.
        for (int k = 0; k < 2 * windows; ++k)
            own.steps.push_back({settle + 0.3 + 0.5 * k, k % 2 == 0 ? -c.percent[p] : c.percent[p]});
        run.setPhaseSignal(p, own);
    }
    ASSERT_TRUE(run.start());
    // Only the settling blocks run here, so that the loop can look at each window before the next
    // one replaces its results.
    run.run(settle);
    for (int window = 1; window <= windows; ++window) {
        ASSERT_EQ(run.next(), FlickerBlockResult::Analysed);
        ASSERT_EQ(run.output.window_no, window);
        for (int p = 0; p < 3; ++p) {
            const float dmax = run.output.phase[p].dmax_event.value;
            EXPECT_NEAR(dmax, c.percent[p], 2e-3) << "window " << window << " phase " << p;
            // The history counts from 0 and the windows from 1, and the history must hold the very
            // value the output shows.
            EXPECT_EQ(run.stats.history[p].dmax_hist[window - 1], dmax) << "window " << window << " phase " << p;
            EXPECT_NEAR(run.output.phase[p].dmax_peak.value, c.percent[p], 2e-3) << "window " << window << " phase " << p;
        }
    }
}

// Unequal falls expose a value carried between phases: with 3.0, 2.5, 2.0 a maximum kept from an
// earlier phase would show 3.0 on the second, and the rising row does the same for values from a
// later phase.
INSTANTIATE_TEST_SUITE_P(
    Phases, ThreePhaseDmax,
    ::testing::Values(PhaseChanges{"SameOnEveryPhase50Hz", 0, {2.5, 2.5, 2.5}},
                      PhaseChanges{"SmallerOnEachLaterPhase50Hz", 0, {3.0, 2.5, 2.0}},
                      PhaseChanges{"LargerOnEachLaterPhase50Hz", 0, {2.0, 2.5, 3.0}},
                      PhaseChanges{"SameOnEveryPhase60Hz", 1, {0.5, 0.5, 0.5}},
                      PhaseChanges{"SmallerOnEachLaterPhase60Hz", 1, {1.5, 1.0, 0.5}}),
    testing::NameOf<&PhaseChanges::name>{});

TEST(FlickerSession, FailingBlockCapturesTheEventWaveOfTheFirstFailingPhase)
{
    // 240 V on a 230 V test misses the voltage target on every phase.
    FlickerRun run(flickerTest(0, true));
    // 240 V is about 4.3 % above the nominal 230 V and is steady, so the voltage target is the
    // only limit missed.
    run.setSignal(supply(50.0, 3, 240.0));
    ASSERT_TRUE(run.start());
    const int settle = run.session.settings().settleBlocks;
    run.run(settle);
    // The voltage is off target during settling too, but those blocks are not judged and must
    // raise no event.
    EXPECT_EQ(run.output.event_flag, 0);
    run.next();
    EXPECT_EQ(run.output.event_flag, 1);
    // All three phases fail in the same block, and the event goes to the first of them, phase A.
    EXPECT_EQ(run.output.event_phase, 0);
    // The event's block number counts the settling blocks, unlike window_no, which starts at 1
    // after them.
    EXPECT_EQ(run.output.event_block, settle + 1);
    EXPECT_EQ(run.output.fail_any, 1);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(run.output.phase[p].fail_bits, HARLO_FLICKER_FAIL_VOLTAGE) << p;
    EXPECT_EQ(run.eventWave.block_no, settle + 1);
    EXPECT_EQ(run.eventWave.scale, run.ini().chan_scale[0]);
    // Every 25th DC-free sample of phase A's block.
    for (int k : {0, 1, 17, 399}) {
        // The samples of the three phases are interleaved, so sample 25 * k of phase A is at index
        // 25 * k * 3; k = 399 gives 29925 of 30000. The session changes the block in place, so
        // run.data holds the DC-free samples until the next block overwrites them.
        EXPECT_EQ(run.eventWave.samples[k], run.data[static_cast<std::size_t>(25 * k) * 3]) << k;
        // The statistics keep the same wave already multiplied by its scale, where the event wave
        // keeps the raw counts beside it.
        EXPECT_FLOAT_EQ(run.stats.event_wave[k], run.eventWave.scale * run.eventWave.samples[k]);
    }
    // The next failing block is an event of its own.
    run.next();
    EXPECT_EQ(run.output.event_block, settle + 2);
}

// Counts what a session dumps.
class CountingDump final : public FlickerDump {
public:
    void voltageSamples(int phase, float, std::span<const int16_t> samples) override
    {
        // One entry for each call, so the list gives both the number of voltage dumps and the
        // order of their phases.
        phases.push_back(phase);
        sampleCount = samples.size();
    }
    void text(std::string_view) override { ++texts; }
    // The interface demands these two as well, but text() alone is enough to tell whether change
    // lines were written.
    void fixed(double, int, int) override {}
    void integer(long long, int) override {}

    std::vector<int> phases;
    std::size_t sampleCount = 0;
    int texts = 0;
};

TEST(FlickerSession, DumpsEveryAnalysedVoltageAndTheChangeLinesWhenAsked)
{
    for (const bool changeLines : {false, true}) {
        FlickerRun run(flickerTest(0, true));
        sim::SignalContent signal = supply(50.0, 3, 230.0);
        // A step at 7.5 s falls in block 8 of the 10, which gives the change lines something to
        // report.
        signal.steps = {{7.5, -3.0}};
        run.setSignal(signal);
        ASSERT_TRUE(run.start());
        CountingDump dump;
        // Set before the first block so that the settling blocks are dumped too, which the count
        // below relies on.
        run.session.setDump(&dump, changeLines);
        run.run(10);
        // Ten blocks of three phases make 30 dumps.
        ASSERT_EQ(dump.phases.size(), 30u);
        // The phases come in order within a block, so entry 4 is the second block's phase B.
        EXPECT_EQ(dump.phases[4], 1);
        // The span holds one phase's samples for one second, not the 30000 interleaved samples of
        // the scan.
        EXPECT_EQ(dump.sampleCount, 10000u);
        EXPECT_EQ(dump.texts > 0, changeLines);
    }
}

struct SeverityCase {
    int frequencyChoice;
    double nominalVolts;
    double changesPerMinute;
    bool threePhase = false;
    double sampleRate = 0.0; // a card's rate and one-second window; 0: a whole 100 or 80 samples a half-cycle
};

// Test names may hold only letters, digits and underscores, so the numbers are cut to integers:
// 16e6 / 1333 becomes 12003Sps.
std::string severityName(const ::testing::TestParamInfo<SeverityCase>& info)
{
    const SeverityCase& c = info.param;
    return std::string(c.frequencyChoice == 0 ? "50Hz_" : "60Hz_") + std::to_string(static_cast<int>(c.nominalVolts))
        + "V_" + std::to_string(static_cast<int>(c.changesPerMinute)) + "perMinute" + (c.threePhase ? "_3phase" : "")
        + (c.sampleRate > 0.0 ? "_" + std::to_string(static_cast<int>(c.sampleRate)) + "Sps" : "");
}

// Table 5's point of the given changes a minute.
testing::FluctuationPoint severityPoint(double mains, double nominalVolts, double changesPerMinute)
{
    // The table gives a frequency, and a rectangular wave changes twice a period, so changes a
    // minute are 60 * 2 times the frequency: 13.5 Hz is 1620. The small tolerance absorbs the
    // rounding of that product.
    for (const testing::FluctuationPoint& p : testing::severityTable(mains, nominalVolts))
        if (std::abs(p.frequencyHz * 120.0 - changesPerMinute) < 1e-9)
            return p;
    // No match gives an empty point, whose change is not above zero; the severity test checks for
    // that before it runs.
    return {};
}

class SeverityTable : public ::testing::TestWithParam<SeverityCase> {};

// The table lists the changes that should read a short-term severity of one, so each point is
// played for a full period and its Pst compared with 1.
TEST_P(SeverityTable, RectangularChangesGiveShortTermSeverityOne)
{
    const SeverityCase& c = GetParam();
    const double mains = c.frequencyChoice == 0 ? 50.0 : 60.0;
    const testing::FluctuationPoint point = severityPoint(mains, c.nominalVolts, c.changesPerMinute);
    ASSERT_GT(point.changePercent, 0.0);

    sim::SyntheticTest test = flickerTest(c.frequencyChoice, c.threePhase, 1);
    // The nominal voltage has to be in the test before the run is built, as the run makes its
    // header from it.
    test.nominalVoltage = static_cast<float>(c.nominalVolts);
    FlickerRun run(test);
    // A rate of 0 keeps the one the header already has.
    if (c.sampleRate > 0.0)
        run.setCardRate(c.sampleRate);
    const int phases = c.threePhase ? 3 : 1;
    sim::SignalContent signal = supply(mains, phases, c.nominalVolts);
    signal.modulation = {sim::ModulationShape::Rectangular, point.frequencyHz, point.changePercent};
    run.setSignal(signal);
    ASSERT_TRUE(run.start());
    // One Pst period is 594 blocks after settling, so the first value closes with the very last
    // block; one block fewer would leave the count at 0.
    run.run(run.session.settings().settleBlocks + 594);

    for (int p = 0; p < phases; ++p) {
        const flicker_phase& phase = run.output.phase[p];
        EXPECT_EQ(phase.pst_rec.count, 1) << "phase " << p;
        EXPECT_NEAR(phase.pst_rec.value, 1.0, testing::kSeverityTolerance) << "phase " << p;
        // The first period goes into entry 0 of the history and must be the same value the record
        // holds.
        EXPECT_EQ(run.stats.history[p].pst_hist[0], phase.pst_rec.value) << "phase " << p;
    }
}

struct LevelCase {
    double changesPerMinute;
    // The number of entries also sets the number of phases: three make a three-phase test, one a
    // one-phase test.
    std::vector<double> levelsPercent; // of the nominal voltage, a phase each
    int frequencyChoice = 0;           // 0 a 230 V, 50 Hz lamp; 1 a 120 V, 60 Hz one
};

// The Pst of Table 5's changes on a supply whose phases stand at the given
// percents of the nominal voltage, the change a percent of each phase's own
// voltage.
std::vector<float> severityAtLevels(const LevelCase& c, const std::vector<double>& levelsPercent)
{
    const double mains = c.frequencyChoice == 0 ? 50.0 : 60.0;
    const double nominal = c.frequencyChoice == 0 ? 230.0 : 120.0;
    const testing::FluctuationPoint point = severityPoint(mains, nominal, c.changesPerMinute);
    const int phases = static_cast<int>(levelsPercent.size());
    // The header keeps the nominal voltage whatever the levels are; only the supply itself moves,
    // as it would at a card whose mains is low or high.
    sim::SyntheticTest test = flickerTest(c.frequencyChoice, phases == 3, 1);
    test.nominalVoltage = static_cast<float>(nominal);
    FlickerRun run(test);
    sim::SignalContent signal = supply(mains, phases, nominal);
    for (int p = 0; p < phases; ++p)
        signal.phases[static_cast<std::size_t>(p)].voltage.rms =
            nominal * levelsPercent[static_cast<std::size_t>(p)] / 100.0;
    signal.modulation = {sim::ModulationShape::Rectangular, point.frequencyHz, point.changePercent};
    run.setSignal(signal);
    // An EXPECT and not an ASSERT, because GoogleTest's fatal checks cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(run.start());
    run.run(run.session.settings().settleBlocks + 594);
    std::vector<float> pst;
    for (int p = 0; p < phases; ++p) {
        EXPECT_EQ(run.output.phase[p].pst_rec.count, 1) << "phase " << p;
        pst.push_back(run.output.phase[p].pst_rec.value);
    }
    return pst;
}

// The level list becomes part of the name, so cases with the same changes a minute stay apart,
// such as 39 at 90 and 39 at 97 percent.
std::string levelName(const ::testing::TestParamInfo<LevelCase>& info)
{
    std::string name = std::string(info.param.frequencyChoice == 0 ? "230V50Hz_" : "120V60Hz_")
        + std::to_string(static_cast<int>(info.param.changesPerMinute)) + "perMinute";
    for (const double level : info.param.levelsPercent)
        name += "_" + std::to_string(static_cast<int>(level)) + "percent";
    return name;
}

class SeverityAtLevel : public ::testing::TestWithParam<LevelCase> {};

// The flickermeter scales each phase to its own mean level: the same
// relative change reads the same Pst at any voltage at the card.
TEST_P(SeverityAtLevel, IsTheSeverityAtTheNominalVoltage)
{
    const LevelCase& c = GetParam();
    // The comparison run has the same number of phases, each at 100 %, so the two results pair up
    // phase by phase.
    const std::vector<double> nominal(c.levelsPercent.size(), 100.0);
    const std::vector<float> atNominal = severityAtLevels(c, nominal);
    const std::vector<float> pst = severityAtLevels(c, c.levelsPercent);
    for (std::size_t p = 0; p < pst.size(); ++p) {
        // The comparison value has to be right in itself; otherwise two runs that were wrong in
        // the same way would agree.
        EXPECT_NEAR(atNominal[p], 1.0, testing::kSeverityTolerance) << "phase " << p;
        // The margin is half a percent of the nominal reading. A meter scaled to the nominal
        // voltage instead would see the change at 90 % as a tenth smaller and miss it clearly.
        EXPECT_NEAR(pst[p], atNominal[p], 0.005 * atNominal[p])
            << "phase " << p << " at " << c.levelsPercent[p] << " %";
    }
}

// The rows with three different levels also show that each phase is scaled by its own mean and not
// by a common one.
INSTANTIATE_TEST_SUITE_P(TableFive, SeverityAtLevel,
                         ::testing::Values(LevelCase{39, {90}}, LevelCase{39, {97}}, LevelCase{39, {110}},
                                           LevelCase{1620, {80}}, LevelCase{1620, {120}},
                                           LevelCase{1, {90}}, LevelCase{110, {97}},
                                           LevelCase{1620, {90, 100, 110}},
                                           // 80 samples a half-cycle on three phases at 60 Hz.
                                           LevelCase{39, {90}, 1}, LevelCase{110, {110, 90, 97}, 1}),
                         levelName);

// The points run from 1 to 4000 changes a minute, from single slow steps to fast flicker, so both
// ends of the meter's response are tried.
INSTANTIATE_TEST_SUITE_P(TableFive, SeverityTable,
                         ::testing::Values(SeverityCase{0, 230, 1}, SeverityCase{0, 230, 7},
                                           SeverityCase{0, 230, 1620}, SeverityCase{0, 230, 4000},
                                           SeverityCase{1, 120, 39}, SeverityCase{1, 120, 110, true},
                                           // The Exacq's 10000 S/s and DATAQ's 12003 S/s at 60 Hz:
                                           // half-cycles of 83.33 and 100.025 samples.
                                           SeverityCase{1, 120, 110, false, 10000},
                                           SeverityCase{1, 120, 1620, true, 10000},
                                           SeverityCase{1, 120, 110, false, 16e6 / 1333},
                                           SeverityCase{1, 120, 1620, false, 16e6 / 1333}),
                         severityName);

} // namespace
} // namespace harlo
