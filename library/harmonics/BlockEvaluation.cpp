#include "BlockEvaluation.h"

#include "CurrentLimits.h"
#include "FluctuatingLimits.h"
#include "VoltageQuality.h"
#include "WaveformCapture.h"
#include "WindowAnalysis.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace harlo {
namespace {

// The waveform of the last failing window, in volts or amperes.
void showFailedWave(const wave_block& block, int32_t blockSamples, float (&wave)[256])
{
    const int32_t points = blockSamples <= 256 ? std::max<int32_t>(blockSamples, 0) / 16 : 256;
    for (int32_t k = 0; k < 256; ++k)
        wave[k] = k < points ? block.scale * block.samples[k] : 0.0f;
}

bool hasRatedReference(int16_t code)
{
    return code == HARLO_CLASS_C_RATED || code == HARLO_CLASS_D_RATED || code == HARLO_CLASS_D_RATED_ALWAYS;
}

// Verdicts settled at the end of the test: a rated-reference class that
// passed on its measured reference, and a small lamp whose last window had
// no current failure, pass.
void applyEndRules(SessionState& session, const HarmonicsState& state, const harlo_output& output)
{
    if (!isLastWindow(session, state))
        return;
    const int16_t code = session.ini.class_code;
    if (hasRatedReference(code) && state.flags.measured_pass == 1)
        session.stats.test_verdict = 0;
    const bool currentFailed = output.failure_code == HARLO_FAIL_CURRENT || output.failure_code == HARLO_FAIL_BOTH;
    if (code == HARLO_CLASS_C_25W && !currentFailed)
        session.stats.test_verdict = 0;
}

// The limit evaluation of a stored record, as the live block had it.
void reevaluate(SessionState& session, HarmonicsState& state, harlo_output& output, harlo_harmonic_var& oh)
{
    for (int q = 0; q <= session.highestPhase; ++q) {
        fill_phase_waves(session, state, q, output);
        check_voltage_quality(session, state, q, output);
        smooth_current_harmonics(session, state, q, output);
        if (state.analysisCode == 16) {
            apply_verdict_rule(session, state, evaluate_current_limits_code16(session, state, q, output));
            continue;
        }
        if (session.ini.class_code == HARLO_CLASS_C_25W && session.blockCount == 1)
            session.stats.test_verdict = 0;
        apply_verdict_rule(session, state, evaluate_current_limits(session, state, q, output, oh));
    }
}

void showThreePhaseWaves(SessionState& session, const HarmonicsState& state)
{
    harlo_waves& waves = session.waves;
    for (int q = 0; q < kPhases; ++q) {
        const int32_t m = waveformPoints(session, state, state.phases[q].valid).m;
        const harlo_stats_display& display = session.stats.display[q];
        for (int32_t k = 0; k < m; ++k) {
            waves.current_waves_3ph[q * m + k] = display.waveform[m + k];
            waves.voltage_waves_3ph[q * m + k] = display.waveform[2 * m + k];
        }
    }
}

// The nine measured values of a phase in their order.
std::array<float, 9> measuredValues(const harlo_phase_values& v)
{
    return {v.frequency, v.v_rms, v.i_peak, v.i_rms, v.i_fund, v.crest_factor, v.apparent_power, v.active_power,
            v.power_factor};
}

// The fundamental current among the measured values.
constexpr int FundamentalValue = 4;

// How a window adds its fundamental current to the statistics.
enum class FundamentalCount { AsMeasured, FiltersInput, StartsAfresh };

// Where the fundamental current is the 1.5-second filter's (the 10- and
// 12-cycle analyses; a measuring run and the 16-cycle analysis give each
// window's own), the filter's rise from 0 is no current the load drew: the
// statistics take the windows after the filter has settled, starting
// afresh with the first of them. Until then they take each window's own
// fundamental, the filter's input, so that a test too short for the filter
// to settle still reads its load's current. A replay filters its records
// again from 0 and so counts the same windows.
FundamentalCount fundamentalCount(const SessionState& session, const HarmonicsState& state)
{
    if (state.analysisCode == 16 || session.waveformOnly != 0)
        return FundamentalCount::AsMeasured;
    const int32_t settled = session.params.smoothing_settling_windows;
    if (state.smoothedWindows < settled)
        return FundamentalCount::FiltersInput;
    return state.smoothedWindows == settled ? FundamentalCount::StartsAfresh : FundamentalCount::AsMeasured;
}

// An entry that holds x alone.
void restartStatistics(harlo_stats_entry& entry, statistics_sums& sums, float x, int32_t block, const time_hms& clock)
{
    entry = harlo_stats_entry{};
    sums = statistics_sums{};
    entry.min_value = x;
    entry.min_time = clock;
    entry.min_block = block;
    update_statistics(entry, sums, x, block, clock);
}

void updatePhaseStatistics(SessionState& session, HarmonicsState& state, const harlo_output& output)
{
    const FundamentalCount fundamental = fundamentalCount(session, state);
    for (int p = 0; p <= session.highestPhase; ++p) {
        harlo_stats_phase& stats = session.stats.phase[p];
        auto& sums = state.sums[p];
        std::array<float, 9> measured = measuredValues(output.phase_values[p]);
        if (fundamental == FundamentalCount::FiltersInput)
            measured[FundamentalValue] = output.harmonics[p].i_harm[0];
        for (int k = 0; k < 9; ++k) {
            if (k == FundamentalValue && fundamental == FundamentalCount::StartsAfresh)
                restartStatistics(stats.value_stats[k], sums[k], measured[k], session.blockCount, session.blockClock);
            else
                update_statistics(stats.value_stats[k], sums[k], measured[k], session.blockCount, session.blockClock);
        }
        for (int h = 1; h < state.orderCount; ++h)
            update_statistics(stats.harmonic_stats[h], sums[9 + h], output.harmonics[p].i_harm[h], session.blockCount,
                              session.blockClock);
    }
}

// The caller's array holds the history oldest first, as the caller reads it
// by index: once it is full, the entries move down one place and the newest
// takes the last. The move is one memmove of the whole array (about 0.2 ms
// for 5000 entries), made only in a replay and only once the history is
// full; the session's own ring stays for harlo_history.
void appendInOrder(history_struct* history, int32_t size, int32_t count, const history_struct& entry)
{
    if (count < size) {
        history[count] = entry;
        return;
    }
    std::copy(history + 1, history + size, history);
    history[size - 1] = entry;
}

// The trend entry of a replayed record, appended to the session's history
// and to the caller's array.
void appendTrendEntry(SessionState& session, HarmonicsState& state, const harlo_output& output,
                      history_struct* history)
{
    history_struct& entry = session.waves.history;
    const int nh = state.orderCount;
    for (int p = 0; p <= session.highestPhase; ++p) {
        harlo_history_phase& part = entry.phase[p];
        const std::array<float, 9> measured = measuredValues(output.phase_values[p]);
        std::copy(measured.begin(), measured.end(), part.values);
        const float* display = session.stats.display[p].current_display;
        for (int h = 0; h < nh; ++h) {
            part.current[h] = display[h];
            part.limits[h] = display[nh + h];
            if (session.ini.offset_flag != 0)
                part.second_limits[h] = display[2 * nh + h];
        }
    }
    if (session.histSize <= 0)
        return;
    if (state.history.capacity() != session.histSize)
        state.history.reserve(session.histSize);
    state.history.store(session.histCount, entry);
    if (history)
        appendInOrder(history, session.histSize, session.histCount, entry);
    session.histCount += 1;
}

} // namespace

bool update_statistics(harlo_stats_entry& entry, statistics_sums& sums, float x, int32_t block, const time_hms& clock)
{
    sums.sum += x;
    sums.squares += static_cast<double>(x) * x;
    sums.values += 1;
    entry.sum = static_cast<float>(sums.sum);
    entry.sum_squares = static_cast<float>(sums.squares);
    const auto n = static_cast<double>(sums.values);
    entry.mean = static_cast<float>(sums.sum / n);
    entry.std_dev = static_cast<float>(std::sqrt(std::max(0.0, n * sums.squares - sums.sum * sums.sum)) / n);
    bool largest = false;
    if (std::fabs(x) > std::fabs(entry.max_value)) {
        entry.max_value = x;
        entry.max_time = clock;
        entry.max_block = block;
        largest = true;
    }
    if (std::fabs(x) < std::fabs(entry.min_value)) {
        entry.min_value = x;
        entry.min_time = clock;
        entry.min_block = block;
    }
    return largest;
}

void evaluate_harmonics_block(SessionState& session, HarmonicsState& state, harlo_output& output,
                              history_struct* history, harlo_harmonic_var& oh)
{
    if (!state.replay) {
        session.waves.history.window = session.blockCount - static_cast<int32_t>(session.params.offset_windows);
        session.waves.history.time = session.blockClock;
    }
    for (int p = 0; p <= session.highestPhase; ++p)
        session.stats.phase[p].values = output.phase_values[p];

    session.stats.failure_code = output.failure_code;
    if (output.failure_code == HARLO_FAIL_VOLTAGE || output.failure_code == HARLO_FAIL_BOTH) {
        session.stats.voltage_failed = 1;
        showFailedWave(session.voltageWave, session.blockSamples, session.waves.voltage_wave);
    }
    if (output.failure_code == HARLO_FAIL_CURRENT || output.failure_code == HARLO_FAIL_BOTH)
        showFailedWave(session.currentWave, session.blockSamples, session.waves.current_wave);

    // A replayed record is judged first and its end rules follow, as they
    // follow the analysis of a live block.
    if (state.replay)
        reevaluate(session, state, output, oh);
    applyEndRules(session, state, output);
    if (session.ini.load_type > 0)
        showThreePhaseWaves(session, state);
    updatePhaseStatistics(session, state, output);
    if (state.replay)
        appendTrendEntry(session, state, output, history);
}

} // namespace harlo
