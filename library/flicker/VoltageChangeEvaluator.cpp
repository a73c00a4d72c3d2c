/*
 * Judges each phase's half-cycle RMS voltages against the limits on voltage change and runs the
 * 24-step dmax procedure. For every half-cycle evaluateBlock first lets trackHalfCycle update the
 * steady state, then checks step, deviation, dt and dc against the reference that leaves. Phase
 * state carries from block to block, while BlockFlags lives for one block and ends in setFailBits.
 * The drop maximum of a dmax24 step is shared by the phases. blockValues must follow
 * evaluateBlock, which clears the fail bits it adds to.
 */
#include "VoltageChangeEvaluator.h"

#include "ChangeFlickerEstimate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace harlo {
namespace {

constexpr int kDmax24Steps = 24;
constexpr int16_t kDmax24Finished = 25;

float percentOf(float value, float reference) { return reference != 0.0f ? value * 100.0f / reference : 0.0f; }

int16_t truncatedMs(float ms)
{
    // Capped before the cast, as converting a float beyond the int16_t range is undefined: 40000.7
    // ms gives 32767.
    return static_cast<int16_t>(std::min(std::trunc(ms), static_cast<float>(std::numeric_limits<int16_t>::max())));
}

} // namespace

void VoltageChangeEvaluator::start(const FlickerSettings& settings)
{
    settings_ = settings;
    phases_ = {};
    changeMaxShared_ = 0.0f;
    stepMax_ = 0.0f;
    lastStepSeen_ = 0;
    dmax24Done_ = false;
}

void VoltageChangeEvaluator::clearHistory(int phase)
{
    PhaseState& state = phases_[static_cast<std::size_t>(phase)];
    state.history.fill(0.0f);
    state.newest = 0;
}

void VoltageChangeEvaluator::settlingBlock(harlo_output_f& output)
{
    output.event_flag = 0;
    for (int p = 0; p < HARLO_PHASES; ++p) {
        output.fail_tmax[p] = output.fail_dc[p] = output.fail_dmax[p] = 0;
        output.fail_pst[p] = output.fail_plt[p] = 0;
        output.tmax_ms[p] = 0.0f;
        output.tmax_ms_int[p] = output.tmax_fail[p] = output.tmax_fail_copy[p] = 0;
    }
    std::fill(std::begin(output.dmax_steps), std::end(output.dmax_steps), 0.0f);
    dmax24Done_ = false;
    stepMax_ = 0.0f;
    restartRunningMaxima();
    // The present step number counts as seen, so runDmax24 files no entry until the number
    // changes.
    lastStepSeen_ = output.dmax_step_no;
}

void VoltageChangeEvaluator::restartRunningMaxima()
{
    changeMaxShared_ = 0.0f;
    for (PhaseState& state : phases_)
        state.changeRunning = 0.0f;
}

void VoltageChangeEvaluator::startSteadyState(int phase, float referenceVoltage)
{
    PhaseState& state = phases_[static_cast<std::size_t>(phase)];
    state.inBand = 0;
    state.steady = false;
    // With every level at the reference voltage, a first steady state near it finds levelBefore
    // within tolerance and raises no dc.
    state.centre = state.level = state.levelBefore = state.reference = referenceVoltage;
}

void VoltageChangeEvaluator::restartRecords(int phase, harlo_output_f& output, const BlockStamp& stamp)
{
    flicker_phase& results = output.phase[phase];
    const std::int32_t halfCycles = settings_.block.halfCycles;
    for (event_record* record :
         {&results.dmax_peak, &results.dc_max, &results.step_max, &results.dmax_event, &results.dc_event})
        initEventRecord(*record, stamp, halfCycles);
    PhaseState& state = phases_[static_cast<std::size_t>(phase)];
    state.changeMax = 0.0f;
    state.tmaxCount = 0;
    results.rms_low = 1000.0f;
    results.rms_high = 0.0f;
    results.dev_low = 100.0f;
    results.dev_high = -100.0f;
    output.fail_any = 0;
    output.event_block = 0;
}

void VoltageChangeEvaluator::pushHistory(PhaseState& state, float rms) const
{
    state.newest = (state.newest + 1) % settings_.block.halfCycles;
    state.history[static_cast<std::size_t>(state.newest)] = rms;
}

// Slots not filled since clearHistory would count as 0 and pull the mean down. trackHalfCycle asks
// only after a full run of in-band half-cycles, when the ring holds just those; their order does
// not matter to the mean.
float VoltageChangeEvaluator::historyMean(const PhaseState& state) const
{
    double sum = 0.0;
    for (int k = 0; k < settings_.block.halfCycles; ++k)
        sum += state.history[static_cast<std::size_t>(k)];
    return static_cast<float>(sum / settings_.block.halfCycles);
}

void VoltageChangeEvaluator::trackDmax(int phase, float d, int index, harlo_output_f& output, const BlockStamp& stamp)
{
    PhaseState& state = phases_[static_cast<std::size_t>(phase)];
    flicker_phase& results = output.phase[phase];
    const bool counts = std::abs(d) >= settings_.steadyTolerance;
    // A phase's dmax is measured against its own running maximum: one
    // shared with the other phases would keep a phase whose change is no
    // larger than an earlier phase's at no dmax at all.
    if (settings_.procedure == FlickerProcedure::Dmax24) {
        // Only drops count: the largest positive change of the step.
        if (d > state.changeRunning && counts) {
            state.changeRunning = state.changeMax = d;
            updateEventRecord(results.dmax_event, d, stamp, index);
        }
        // The running maximum restarts at every steady state; the step's
        // entry keeps the largest drop since the step began.
        if (d > changeMaxShared_ && counts) {
            changeMaxShared_ = d;
            stepMax_ = std::max(stepMax_, d);
        }
    } else if (std::abs(d) > std::abs(state.changeRunning) && counts) {
        state.changeMax = state.changeRunning = d;
        updateEventRecord(results.dmax_event, d, stamp, index);
    }
    if (std::abs(d) > std::abs(results.dmax_peak.value))
        results.dmax_peak.value = d;
}

// The band lies around state.centre. A half-cycle on its edge or outside restarts the count and
// becomes the new centre; one inside raises inBand. After halfCycles of them in a row the phase is
// steady, and their mean becomes the reference for later d and dt. levelBefore is copied from
// level only while unsteady, so at the new steady state it still holds the level before the
// change.
void VoltageChangeEvaluator::trackHalfCycle(int phase, float rms, float referenceVoltage, int index,
                                            BlockFlags& flags, harlo_output_f& output, const BlockStamp& stamp)
{
    PhaseState& state = phases_[static_cast<std::size_t>(phase)];
    const float tolerance = settings_.steadyTolerance * 0.01f;
    // A tolerance of 0.2 % around 230 V gives a band from 229.54 V to 230.46 V.
    const float low = state.centre - tolerance * state.centre;
    const float high = state.centre + tolerance * state.centre;
    pushHistory(state, rms);
    if (rms <= low || rms >= high) {
        state.levelBefore = state.level;
        state.steady = false;
        state.inBand = 0;
        state.centre = rms;
        if (referenceVoltage > 0.0f) {
            // Positive for a drop: from a steady 230 V to 220.8 V, at a reference voltage of 230
            // V, d is 4 %.
            flags.d = percentOf(state.reference - rms, referenceVoltage);
            trackDmax(phase, flags.d, index, output, stamp);
        }
        return;
    }
    // Once steady the count only needs to tell the first steady half-cycle
    // from the later ones.
    state.inBand = std::min(state.inBand + 1, settings_.block.halfCycles + 1);
    if (state.inBand < settings_.block.halfCycles) {
        state.levelBefore = state.level;
        if (referenceVoltage > 0.0f) {
            flags.d = percentOf(state.reference - rms, referenceVoltage);
            trackDmax(phase, flags.d, index, output, stamp);
        }
        return;
    }
    // In the band for a whole second: a steady state.
    state.steady = true;
    state.reference = historyMean(state);
    const float before = state.levelBefore;
    if (rms > before - tolerance * before && rms < before + tolerance * before) {
        flags.dcPending = false;
    } else if (state.inBand == settings_.block.halfCycles && referenceVoltage > 0.0f) {
        // Raised only on the half-cycle that completes the count: a level of 230 V before and a
        // mean of 223.1 V now give 3 % of a 230 V reference voltage.
        flags.dcValue = percentOf(before - state.reference, referenceVoltage);
        flags.dcPending = true;
    }
    state.level = state.centre = state.reference;
    updateEventRecord(output.phase[phase].dmax_event, state.changeMax, stamp, index);
    state.tmaxCount = 0;
    state.changeMax = 0.0f;
    state.changeRunning = 0.0f;
    changeMaxShared_ = 0.0f;
}

// The count carries over blocks and restarts at a steady state or in restartRecords, so separate
// stretches beyond the dt limit within one change add up. A limit of 500 ms at 10 ms a half-cycle
// is passed by the 51st, which reads 510 ms.
void VoltageChangeEvaluator::countTmax(int phase, BlockFlags& flags, harlo_output_f& output)
{
    PhaseState& state = phases_[static_cast<std::size_t>(phase)];
    ++state.tmaxCount;
    float halfCycleMs = 0.0f;
    if (settings_.frequencyCode == 0)
        halfCycleMs = 10.0f;
    else if (settings_.frequencyCode == 1)
        halfCycleMs = 8.33f;
    else
        return; // counted, never judged
    if (static_cast<float>(state.tmaxCount) > settings_.tmaxLimitMs / halfCycleMs) {
        flags.tmax = true;
        output.tmax_fail[phase] = 1;
        output.tmax_fail_copy[phase] = 1;
    }
    output.tmax_ms[phase] = std::max(output.tmax_ms[phase], static_cast<float>(state.tmaxCount) * halfCycleMs);
    if (output.tmax_ms_int[phase] < output.tmax_ms[phase])
        output.tmax_ms_int[phase] = truncatedMs(output.tmax_ms[phase]);
}

void VoltageChangeEvaluator::runDmax24(int phase, BlockFlags& flags, harlo_output_f& output, const BlockStamp& stamp)
{
    flags.dmax = false;
    const int16_t step = output.dmax_step_no;
    if (step == 1) {
        output.dmax24_min = 100.0f;
        output.dmax24_max = 0.0f;
    }
    // A new step number closes the interval before it: step 3 files the largest drop since the
    // last change of number in dmax_steps[2]. trackDmax has already seen this phase's current
    // block, so its drops are included.
    if (step != lastStepSeen_ && step <= kDmax24Finished) {
        lastStepSeen_ = step;
        if (step >= 1 && step <= kDmax24Steps)
            output.dmax_steps[step - 1] = stepMax_;
        stepMax_ = 0.0f;
        restartRunningMaxima();
    }
    if (step != kDmax24Steps)
        return;
    double sum = 0.0;
    for (int j = 0; j < kDmax24Steps; ++j) {
        float& entry = output.dmax_steps[j];
        // An entry below the tolerance becomes 0 but still counts as a step. With 22 entries of 3
        // %, one of 5 % and one of 1 %, the sum is 72, and (72 - 1 - 5) / 22 gives 3 %.
        if (entry < settings_.steadyTolerance)
            entry = 0.0f;
        if (std::abs(entry) > std::abs(output.dmax24_max)) {
            output.dmax24_max = entry;
            output.dmax24_max_index = static_cast<int16_t>(j);
        }
        if (std::abs(entry) < std::abs(output.dmax24_min)) {
            output.dmax24_min = entry;
            output.dmax24_min_index = static_cast<int16_t>(j);
        }
        sum += std::abs(entry);
    }
    // The largest and the smallest step are left out of the average.
    output.dmax24_result = static_cast<float>(
        (sum - std::abs(output.dmax24_min) - std::abs(output.dmax24_max)) / (kDmax24Steps - 2));
    updateEventRecord(output.phase[phase].dmax_event, output.dmax24_result, stamp, kDmax24Steps);
    if (std::abs(output.dmax24_result) > settings_.limits.dmax)
        output.fail_any = 1;
    // The number past 24 and dmax24Done_ keep later phases and blocks from evaluating again until
    // start or settlingBlock clears the flag.
    output.dmax_step_no = kDmax24Finished;
    dmax24Done_ = true;
}

// The bits hold one block's verdict, while the fail_ arrays keep a failure until settlingBlock.
// Outside a normal test tmax, dc and deviation set no bit, but tmax and dc still mark their
// arrays.
void VoltageChangeEvaluator::setFailBits(int phase, const BlockFlags& flags, harlo_output_f& output) const
{
    const bool normal = settings_.normalTest();
    int16_t& bits = output.phase[phase].fail_bits;
    if (flags.tmax) {
        if (normal)
            bits |= HARLO_FLICKER_FAIL_TMAX;
        output.fail_tmax[phase] = 1;
    }
    if (flags.dmax) {
        bits |= HARLO_FLICKER_FAIL_DMAX;
        output.fail_dmax[phase] = 1;
    }
    if (flags.dc) {
        if (normal)
            bits |= HARLO_FLICKER_FAIL_DC;
        output.fail_dc[phase] = 1;
    }
    if (flags.deviation && normal)
        bits |= HARLO_FLICKER_FAIL_DEVIATION;
}

void VoltageChangeEvaluator::evaluateBlock(int phase, float referenceVoltage, bool firstAfterSettling,
                                           harlo_output_f& output, const BlockStamp& stamp,
                                           ChangeFlickerEstimate* estimate)
{
    PhaseState& state = phases_[static_cast<std::size_t>(phase)];
    flicker_phase& results = output.phase[phase];
    const half_cycle_set& bank = output.v_bank[phase];
    const bool dmax24 = settings_.procedure == FlickerProcedure::Dmax24;
    // No magnitude lies below 0, so a dmax24 test sends every half-cycle to the large-step branch,
    // where dt and dmax are then skipped and dc is not looked at.
    const float stepThreshold = dmax24 ? 0.0f : settings_.steadyTolerance;
    const FlickerLimits& limits = settings_.limits;
    const int slot = (stamp.window - 1) % 594;
    results.fail_bits = 0;
    BlockFlags flags;

    for (int i = 0; i < settings_.block.halfCycles; ++i) {
        const float rms = bank.rms[i];
        trackHalfCycle(phase, rms, referenceVoltage, i, flags, output, stamp);

        // Right after settling the first half-cycle is compared with itself, which gives a step of
        // 0; later blocks start from bank.last.
        const float previous = i >= 1 ? bank.rms[i - 1] : firstAfterSettling ? bank.rms[0] : bank.last;
        const float step = percentOf(previous - rms, referenceVoltage);
        const float deviation = percentOf(rms - referenceVoltage, referenceVoltage);
        results.step_pct[i] = step;
        results.dev_pct[i] = deviation;
        if (std::abs(deviation) > settings_.voltageDeviationLimit)
            flags.deviation = true;
        // The 0.1 % margin keeps tiny moves from shifting the extreme: 230 V sets rms_low to
        // 229.77 V, so a later 229.8 V leaves it alone.
        if (rms < results.rms_low)
            results.rms_low = rms - 0.001f * rms;
        if (rms > results.rms_high)
            results.rms_high = rms + 0.001f * rms;
        results.dev_low = std::min(results.dev_low, deviation);
        results.dev_high = std::max(results.dev_high, deviation);

        const float dt = percentOf(state.reference - rms, referenceVoltage);
        if (std::abs(step) < stepThreshold) {
            if (estimate)
                estimate->smallStep(phase, i, bank, step, slot);
            if (std::abs(dt) > limits.dt)
                countTmax(phase, flags, output);
            if (state.steady) {
                if (flags.dcPending) {
                    updateEventRecord(results.dc_event, flags.dcValue, stamp, i);
                    flags.dcPending = false;
                }
                // dc_event outlasts the block while the flags do not, so a steady half-cycle of a
                // later block judges the same dc again and sets the flag anew.
                const float dc = std::abs(results.dc_event.value);
                if (dc > settings_.minChange) {
                    if (settings_.normalTest() && dc > limits.dc)
                        flags.dc = true;
                    if (dc > std::abs(results.dc_max.value))
                        results.dc_max = results.dc_event;
                }
            }
        } else {
            if (estimate)
                estimate->largeStep(phase, i, bank, step, slot);
            if (std::abs(step) > std::abs(results.step_max.value))
                updateEventRecord(results.step_max, step, stamp, i);
            if (!dmax24) {
                // The limit applies to the change from the last steady level, not to the step, so
                // steps in one direction add up: two of 2 % are judged as 4 %.
                if (std::abs(flags.d) > limits.dmax)
                    flags.dmax = true;
                if (std::abs(dt) > limits.dt)
                    countTmax(phase, flags, output);
            }
        }
    }
    if (dmax24 && !dmax24Done_)
        runDmax24(phase, flags, output, stamp);
    setFailBits(phase, flags, output);
}

void VoltageChangeEvaluator::blockValues(int phase, harlo_output_f& output) const
{
    flicker_phase& results = output.phase[phase];
    const half_cycle_set& bank = output.v_bank[phase];
    float sum = 0.0f;
    for (int i = 0; i < settings_.block.halfCycles; ++i)
        sum += bank.rms[i];
    // The compensation arrangement too is judged on the measured half-cycles.
    results.mean_rms = sum / static_cast<float>(settings_.block.halfCycles);
    // The voltage is judged here by the block's mean, so a short dip can stay within this limit
    // and still set the deviation bit in evaluateBlock.
    if (settings_.normalTest()) {
        if (std::abs(results.mean_rms - settings_.nominalVoltage) > settings_.voltageTargetLimit)
            results.fail_bits |= HARLO_FLICKER_FAIL_VOLTAGE;
        if (std::abs(output.frequency[phase] - settings_.nominalFrequency) > settings_.frequencyLimit)
            results.fail_bits |= HARLO_FLICKER_FAIL_FREQUENCY;
    }
    results.last_rms = bank.rms[settings_.block.halfCycles - 1];
}

} // namespace harlo
