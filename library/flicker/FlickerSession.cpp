/*
 * Runs a flicker measurement one block of scanned samples at a time. start() must succeed first;
 * analyseBlock() then splits each block into its phases, forms half-cycle values and the
 * flickermeter's input, runs the meters together and passes the results to the change evaluation
 * and statistics. Block numbers steer everything: block 1 begins the state of each phase, the
 * blocks up to settleBlocks build the reference voltage, and later blocks are judged against it.
 * Buffers, reference and meter of a phase live in its Phase entry and carry over between blocks.
 * replayRecord() rebuilds the statistics from stored results instead, without samples or meters.
 */
#include "FlickerSession.h"

#include "AvxClones.h"
#include "FlickerDump.h"
#include "DisplayCapture.h"
#include "Measurements.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace harlo {
namespace {

// The flickermeter's input of a current channel: the drop it makes across
// the reference impedance, rectified.
HARLO_AVX2_CLONES void rectifiedDrop(const int16_t* current, double perCount, double* input, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k)
        input[k] = std::abs(perCount * current[k]);
}

// The compensation arrangement turns the current into the voltage drop of a
// reference impedance through this factor.
constexpr double kCompensationFactor = 0.00445;
// Above this half-cycle current the inrush test marks the phase.
constexpr float kInrushMarkAmps = 20.0f;

// The position classes of the change estimate split a half-cycle into one
// part a sample, its fraction rounded.
int positionClassesOf(const flicker_block& block)
{
    return static_cast<int>(std::lround(block.samplesPerHalfCycle));
}

// A block the supply went in for a while adds only its whole cycles that
// had a signal to the supply's level, as its DC part is taken, so that the
// gap's zeros do not lower the reference every later block is judged
// against; a block without a gap adds every sample.
void addSettlingBlock(SettlingTotals& totals, std::span<const int16_t> voltage, std::span<const int16_t> current)
{
    // These totals take the block whatever its signal, as the fallback for a settling time in
    // which supplyLevel gets nothing.
    totals.everySample.add(voltage, current);
    const std::optional<std::vector<sample_span>> spans = signal_cycle_spans(voltage);
    if (!spans) {
        totals.supplyLevel.add(voltage, current);
        return;
    }
    // A list without spans means a gap that left no whole cycle, so the block then adds nothing to
    // supplyLevel. The current is cut by the same spans as the voltage, which keeps both sums over
    // the same samples.
    for (const sample_span& span : *spans) {
        const auto first = static_cast<std::size_t>(span.first);
        const auto length = static_cast<std::size_t>(span.end - span.first);
        totals.supplyLevel.add(voltage.subspan(first, length), current.subspan(first, length));
    }
}

} // namespace

// Returns false when the settings are refused, before the phases, statistics or dump are touched.
bool FlickerSession::start(const harlo_ini& ini, const setup_struct& setup)
{
    if (!readFlickerSettings(ini, setup, settings_))
        return false;
    // All HARLO_PHASES entries are set up, also those beyond settings_.phases, because
    // captureEventWave() may pick any of them. The buffers have the size of the largest block that
    // analyseBlock() accepts, so a view of n samples fits.
    for (int p = 0; p < HARLO_PHASES; ++p) {
        Phase& phase = phases_[static_cast<std::size_t>(p)];
        phase = Phase{};
        phase.channels = flickerPhaseChannels(p, settings_.curChan, settings_.channels, settings_.phases);
        phase.voltage.assign(kMaxFlickerBlockSamples, 0);
        phase.current.assign(kMaxFlickerBlockSamples, 0);
        phase.input.assign(kMaxFlickerBlockSamples, 0.0);
        // Stands as the reading until a block with a whole cycle of signal gives a measured
        // frequency.
        phase.frequency = static_cast<float>(settings_.nominalFrequency);
    }
    changes_.start(settings_);
    statistics_.start(settings_);
    estimate_.start(ini, positionClassesOf(settings_.block), settings_.block.halfCycles);
    // A new session begins without a dump, so one has to be attached after start(), not before.
    setDump(nullptr, false);
    largestCurrent_ = 0.0f;
    blockSamples_ = 0;
    return true;
}

void FlickerSession::setDump(FlickerDump* dump, bool changeLines)
{
    dump_ = dump;
    // The voltage samples go to any dump that is set. The change estimate takes part only while
    // changeLines_ is true, which therefore must not hold without a dump.
    changeLines_ = dump && changeLines;
    estimate_.setDump(changeLines_ ? dump : nullptr);
}

BlockStamp FlickerSession::stampOf(const FlickerBlock& block) const
{
    // Windows count from the end of settling: with 10 settling blocks, block 10 is window 0, block
    // 11 is window 1, and earlier blocks have negative numbers.
    return BlockStamp{block.clock, block.number - settings_.settleBlocks};
}

// Analyses one block of `samples` scans, each of settings_.channels counts. The data is changed:
// the voltage counts are written back without their DC part, even for phases read before one that
// turns out to have no signal.
FlickerBlockResult FlickerSession::analyseBlock(std::span<int16_t> data, std::int32_t samples,
                                                const FlickerBlock& block, harlo_output_f& output,
                                                harlo_stats_f& stats, event_wave_block& eventWave)
{
    // A negative count becomes 0 and is refused; cast directly it would wrap to a huge length. The
    // upper bound protects the phase buffers, and the size test keeps the channel reads inside
    // `data`.
    const auto n = static_cast<std::size_t>(std::max(samples, 0));
    if (n == 0 || n > static_cast<std::size_t>(kMaxFlickerBlockSamples)
        || data.size() < n * static_cast<std::size_t>(settings_.channels))
        return FlickerBlockResult::BadLength;
    // Every phase's channels are read first: a phase without signal ends
    // the block before any phase's results, meter or statistics take it,
    // and the flickermeters of the phases then run side by side.
    for (int p = 0; p < settings_.phases; ++p)
        if (!extractChannels(p, data, n))
            return FlickerBlockResult::NoSignal;
    blockSamples_ = n;
    // Cleared once for the whole block, since checkCurrents() only ever sets it and one phase must
    // not wipe another's mark.
    output.i_over_threshold = 0;
    // The half-cycle sums come before formInput(), which hands them to the adaptor, and
    // computeHalfCycles() reads them again later. Every phase needs its input ready before
    // runMeters() takes them together.
    for (int p = 0; p < settings_.phases; ++p) {
        extractPhase(p, n, output);
        sumPhaseHalfCycles(p, n);
        formInput(p, n, block);
    }
    runMeters(settings_.phases, block);
    // evaluate() needs this block's half-cycle values and, on the last settling block, the
    // reference that computeHalfCycles() has just set. It also reads the meter's classes, so the
    // meters have to run before this loop.
    for (int p = 0; p < settings_.phases; ++p) {
        computeHalfCycles(p, n, block, output);
        evaluate(p, block, output, stats);
    }
    if (output.event_flag == 1)
        captureEventWave(block, output, stats, eventWave);
    return FlickerBlockResult::Analysed;
}

bool FlickerSession::extractChannels(int p, std::span<int16_t> data, std::size_t n)
{
    Phase& phase = phases_[static_cast<std::size_t>(p)];
    const PhaseChannels& channels = phase.channels;
    ChannelPeak currentPeak;
    // The current's zero comes from the calibration of its range, while the voltage's DC part is
    // taken from the block itself. The current's peak is dropped, as the display windows follow
    // the voltage's.
    extractCurrentChannel(data, settings_.channels, channels.currentPosition,
                          settings_.channelZero[static_cast<std::size_t>(channels.currentCalibration())],
                          std::span<int16_t>(phase.current.data(), n), currentPeak);
    extractVoltageChannel(data, settings_.channels, channels.voltagePosition,
                          std::span<int16_t>(phase.voltage.data(), n), phase.voltagePeak);
    // A peak of exactly minPeak still counts as signal.
    return phase.voltagePeak.peak >= settings_.minPeak;
}

void FlickerSession::extractPhase(int p, std::size_t n, harlo_output_f& output)
{
    Phase& phase = phases_[static_cast<std::size_t>(p)];
    const PhaseChannels& channels = phase.channels;
    const std::span<int16_t> voltage(phase.voltage.data(), n);
    const std::span<int16_t> current(phase.current.data(), n);
    const ChannelPeak& voltagePeak = phase.voltagePeak;

    // A block without a whole cycle of signal (the supply gone for nearly
    // all of it) tells no frequency: it reads the supply's as last measured.
    crossings_record crossings;
    const float measured = estimate_frequency(voltage, settings_.sampleRate, &crossings);
    if (crossings.signal_cycles > 0)
        phase.frequency = measured;
    output.frequency[p] = phase.frequency;
    // Both windows are cut around the voltage peak, with its sign.
    flicker_wave& wave = output.wave[p];
    // The fraction is cut off: a block of 10000 samples gives 200 a cycle at a nominal 50 Hz and
    // 166 at 60 Hz.
    const int samplesPerCycle = static_cast<int>(static_cast<double>(n) / settings_.nominalFrequency);
    const int sign = displaySign(voltage, voltagePeak.position);
    cutDisplayWindow(voltage, voltagePeak.position, samplesPerCycle, sign, wave.v_samples);
    // Sharing the voltage's centre and sign keeps the current's shift and direction relative to
    // the voltage as they were measured.
    cutDisplayWindow(current, voltagePeak.position, samplesPerCycle, sign, wave.i_samples);
    wave.v_scale = scale(channels.voltageCalibration());
    wave.i_scale = scale(channels.currentCalibration());
}

// Turns the half-cycle sums into rms values and keeps what passes from block to block: the
// settling totals, the reference made from them, and the last two half-cycle voltages.
void FlickerSession::computeHalfCycles(int p, std::size_t n, const FlickerBlock& block, harlo_output_f& output)
{
    Phase& phase = phases_[static_cast<std::size_t>(p)];
    if (dump_)
        dump_->voltageSamples(p, scale(phase.channels.voltageCalibration()),
                              std::span<const int16_t>(phase.voltage.data(), n));
    // Number 1 begins a new run even without another start(). The adaptor, the meter and the
    // phase's statistics begin on the same number in their own methods.
    if (block.number == 1) {
        phase.totals = SettlingTotals{};
        changes_.clearHistory(p);
        std::fill(std::begin(output.i_over20), std::end(output.i_over20), int16_t{0});
        std::fill(std::begin(output.i_max), std::end(output.i_max), 0.0f);
    }
    const flicker_block& layout = settings_.block;
    const std::span<const HalfCycleSums> segments = halfCyclesOf(phase);
    const std::span<const int16_t> voltageSamples(phase.voltage.data(), n);
    const std::span<const int16_t> currentSamples(phase.current.data(), n);
    // The totals give the reference at the end of settling; no block after
    // that reads them.
    if (block.number <= settings_.settleBlocks)
        addSettlingBlock(phase.totals, voltageSamples, currentSamples);

    const double voltageScale = scale(phase.channels.voltageCalibration());
    const double currentScale = scale(phase.channels.currentCalibration());
    half_cycle_set& voltages = output.v_bank[p];
    half_cycle_set& currents = output.i_bank[p];
    double currentSum = 0.0;
    for (int s = 0; s < layout.halfCycles; ++s) {
        const HalfCycleSums& sums = segments[static_cast<std::size_t>(s)];
        voltages.rms[s] = static_cast<float>(halfCycleRms(sums.voltageSquares, layout.samplesPerHalfCycle, voltageScale));
        currents.rms[s] = static_cast<float>(halfCycleRms(sums.currentSquares, layout.samplesPerHalfCycle, currentScale));
        currentSum += currents.rms[s];
    }
    phase.meanCurrent = currentSum / layout.halfCycles;

    // Each of these blocks overwrites the value, so the one from the block before the last
    // settling block remains for checkCurrents().
    if (settings_.compensation && block.number < settings_.settleBlocks) {
        // The settling voltage adds the drop of the impedance to the
        // auxiliary bank, which nothing fills.
        double sum = 0.0;
        for (int s = 0; s < layout.halfCycles; ++s)
            sum += currents.rms[s] * settings_.impedance + output.aux_bank[p].rms[s];
        phase.settlingVoltage = sum / layout.halfCycles;
    }
    // Runs before the last half-cycles are carried over below, because the inrush test under
    // compensation rewrites the voltage bank they are taken from.
    checkCurrents(p, output);
    // Goes up once a phase, so by three for a block of three phases, and stops at 32767 rather
    // than overflow.
    if (output.analysed_count < std::numeric_limits<int16_t>::max())
        ++output.analysed_count;

    // The last settling block has already been added to the totals above, so it counts in the
    // reference too.
    if (block.number == settings_.settleBlocks) {
        // Settling without a whole cycle of signal tells no supply's level:
        // every sample stands for it.
        const RunningTotals& totals =
            phase.totals.supplyLevel.count > 0.0 ? phase.totals.supplyLevel : phase.totals.everySample;
        double reference = voltageScale * totals.voltageAcRms();
        // Under compensation the reference is the level behind the impedance: 230 V with 10 A
        // through 0.4 ohm gives 230 - 4 = 226 V.
        if (settings_.compensation)
            reference -= currentScale * totals.currentAcRms() * settings_.impedance;
        phase.reference = static_cast<float>(reference);
        // Nothing was carried yet, so the first judged block sees two half-cycles at the reference
        // before its own.
        phase.carriedLast = phase.carriedBeforeLast = phase.reference;
        return;
    }
    if (block.number > settings_.settleBlocks) {
        // The values of the previous block are handed out before this block's replace them;
        // swapped, the block would precede itself. With 100 half-cycles, entries 99 and 98 are
        // carried, so a block needs at least two.
        voltages.last = phase.carriedLast;
        voltages.before_last = phase.carriedBeforeLast;
        phase.carriedLast = voltages.rms[layout.halfCycles - 1];
        phase.carriedBeforeLast = voltages.rms[layout.halfCycles - 2];
    }
}

std::span<HalfCycleSums> FlickerSession::halfCyclesOf(Phase& phase) const
{
    return std::span<HalfCycleSums>(phase.halfCycles.data(), static_cast<std::size_t>(settings_.block.halfCycles));
}

void FlickerSession::sumPhaseHalfCycles(int p, std::size_t n)
{
    Phase& phase = phases_[static_cast<std::size_t>(p)];
    sumHalfCycles(std::span<const int16_t>(phase.voltage.data(), n), std::span<const int16_t>(phase.current.data(), n),
                  settings_.block.samplesPerHalfCycle, halfCyclesOf(phase), settings_.minPeak);
}

// Only the inrush and Dmax24 procedures test currents; the others leave the output as it is. The
// inrush test looks at each half-cycle of the phase, Dmax24 at the block's mean.
void FlickerSession::checkCurrents(int p, harlo_output_f& output)
{
    const Phase& phase = phases_[static_cast<std::size_t>(p)];
    const float threshold = settings_.thresholdCurrent;
    if (settings_.procedure == FlickerProcedure::Inrush) {
        for (int s = 0; s < settings_.block.halfCycles; ++s) {
            const float current = output.i_bank[p].rms[s];
            // The bank then holds the settling voltage less the drop that this half-cycle's
            // current makes, in place of the measured rms, and the change evaluation works on
            // that.
            if (settings_.compensation)
                output.v_bank[p].rms[s] =
                    static_cast<float>(phase.settlingVoltage - settings_.impedance * current);
            if (current > threshold)
                output.i_over_threshold = 1;
            if (current > largestCurrent_) {
                largestCurrent_ = current;
                output.i_max[p] = largestCurrent_;
                if (largestCurrent_ > kInrushMarkAmps)
                    output.i_over20[p] = 1;
            }
        }
    } else if (settings_.procedure == FlickerProcedure::Dmax24) {
        // Phase 0 decides for the whole block. It is computed first, so its mean is already this
        // block's when the other phases come here.
        if (phases_[0].meanCurrent > threshold)
            output.i_over_threshold = 1;
    }
}

void FlickerSession::formInput(int p, std::size_t n, const FlickerBlock& block)
{
    Phase& phase = phases_[static_cast<std::size_t>(p)];
    // The meter is fed from the current here and the adaptor is not used. With a scale of 0.01 and
    // an impedance of 0.4, one count is worth 0.01 * 0.00445 * 0.4 = 0.0000178, so a count of
    // -1000 gives 0.0178.
    if (settings_.compensation) {
        // The drop of the reference impedance, rectified.
        const double perCount =
            scale(phase.channels.currentCalibration()) * kCompensationFactor * settings_.impedance;
        rectifiedDrop(phase.current.data(), perCount, phase.input.data(), n);
        return;
    }
    // Started only once a run, with the length of a half-cycle in seconds (100 samples at 10000 a
    // second are 0.01), so its state carries on from block to block.
    if (block.number == 1)
        phase.adaptor.start(settings_.block.samplesPerHalfCycle / settings_.sampleRate);
    phase.adaptor.formInput(std::span<const int16_t>(phase.voltage.data(), n), scale(phase.channels.voltageCalibration()),
                            settings_.block.samplesPerHalfCycle, halfCyclesOf(phase),
                            std::span<double>(phase.input.data(), n));
}

void FlickerSession::runMeters(int phases, const FlickerBlock& block)
{
    std::array<Flickermeter*, HARLO_PHASES> meters{};
    std::array<std::span<const double>, HARLO_PHASES> inputs{};
    // The block is filtered over one second, or over what it holds when it
    // is shorter.
    const std::size_t length = std::min(blockSamples_, static_cast<std::size_t>(settings_.block.samples));
    const auto count = static_cast<std::size_t>(phases);
    for (std::size_t p = 0; p < count; ++p) {
        Phase& phase = phases_[p];
        // Later blocks continue with the filter state the previous one left; starting the meter at
        // each block would bring back the filters' transient.
        if (block.number == 1)
            phase.meter.start(settings_.coefficients);
        meters[p] = &phase.meter;
        inputs[p] = std::span<const double>(phase.input.data(), length);
    }
    // The meters also take the settling blocks, so their filters have run in by the first judged
    // block; the flag tells them that settling is over.
    Flickermeter::runTogether(std::span<Flickermeter* const>(meters.data(), count),
                              std::span<const std::span<const double>>(inputs.data(), count),
                              block.number > settings_.settleBlocks);
}

// Takes a phase through three stages: before the last settling block only the settling is noted,
// on that block the records and statistics restart from the reference, and after it each block is
// judged.
void FlickerSession::evaluate(int p, const FlickerBlock& block, harlo_output_f& output, harlo_stats_f& stats)
{
    Phase& phase = phases_[static_cast<std::size_t>(p)];
    const BlockStamp stamp = stampOf(block);
    const std::int32_t settle = settings_.settleBlocks;
    if (block.number == 1)
        statistics_.startPhase(p, output);
    if (block.number <= settle)
        changes_.settlingBlock(output);
    if (block.number < settle)
        return;
    if (block.number == settle) {
        changes_.startSteadyState(p, phase.reference);
        // The reference takes the place of the measured frequency in this block's output.
        // evaluateReplay() reads it back from there, so the two must stay in step.
        output.frequency[p] = phase.reference;
        output.v_bank[p].last = phase.reference;
        statistics_.restart(p, output, stats, stamp);
        changes_.restartRecords(p, output, stamp);
        estimate_.resetPeriod(p);
        return;
    }
    // The flag is true only for the first block after settling. The estimate is passed only when
    // its lines are wanted.
    changes_.evaluateBlock(p, phase.reference, block.number == settle + 1, output, stamp,
                           changeLines_ ? &estimate_ : nullptr);
    statistics_.updateRunningPst(p, phase.meter.classifier(), output);
    changes_.blockValues(p, output);
    statistics_.fillChartSlot(p, output, stats, stamp, block.number);
    // The running value above has to take this block's classes before they are cleared, or the
    // period would lose its last block. The meter is not started anew, so the next period needs no
    // settling of its own.
    if (statistics_.endPeriodIfDue(p, output, stats, stamp)) {
        phase.meter.clearClasses();
        estimate_.resetPeriod(p);
    }
    statistics_.raiseFailEvent(p, output, block.number, block.clock);
}

void FlickerSession::captureEventWave(const FlickerBlock& block, const harlo_output_f& output, harlo_stats_f& stats,
                                      event_wave_block& eventWave) const
{
    // A phase number outside the array is moved to the nearest entry, -1 to phase 0 for example,
    // so the lookups below stay in range. The buffers still hold this block's voltage.
    const int p = std::clamp<int>(output.event_phase, 0, HARLO_PHASES - 1);
    const std::span<const int16_t> voltage(phases_[static_cast<std::size_t>(p)].voltage.data(), blockSamples_);
    capture_display_wave(eventWave, stats.event_wave, voltage, output.wave[p].v_scale, block.number,
                         settings_.eventWaveCode);
}

// Here `output` comes in filled from a stored record and `stats` is rebuilt from it. Records have
// to come in block order, as the last settling block supplies the reference and clears the
// histories for those after it.
void FlickerSession::replayRecord(const FlickerBlock& block, harlo_output_f& output, harlo_stats_f& stats,
                                  int16_t fileRevision)
{
    for (int p = 0; p < settings_.phases; ++p)
        evaluateReplay(p, block, output, stats, fileRevision);
}

void FlickerSession::evaluateReplay(int p, const FlickerBlock& block, harlo_output_f& output, harlo_stats_f& stats,
                                    int16_t fileRevision)
{
    const std::int32_t settle = settings_.settleBlocks;
    if (block.number <= settle)
        changes_.settlingBlock(output);
    if (block.number < settle)
        return;
    if (block.number == settle) {
        // The record of the last settling block carries the reference.
        phases_[static_cast<std::size_t>(p)].reference = output.frequency[p];
        statistics_.clearHistories(p, stats);
        return;
    }
    const BlockStamp stamp = stampOf(block);
    // Windows that have no record are dealt with before this record fills its own chart slot.
    statistics_.leaveOutSkippedWindows(p, stats, stamp.window);
    statistics_.fillChartSlot(p, output, stats, stamp, block.number);
    statistics_.replaySeverity(p, output, stats, fileRevision);
}

} // namespace harlo
