#include "WindowAnalysis.h"

#include "AlignedPower.h"
#include "CurrentLimits.h"
#include "CurrentRanges.h"
#include "DisplayDecimation.h"
#include "FluctuatingLimits.h"
#include "LineMagnitudes.h"
#include "Measurements.h"
#include "VoltageQuality.h"
#include "WaveformCapture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>

namespace harlo {
namespace {

using namespace harlo::harmonic_var;

constexpr float kOldWeight = 0.8752f;
constexpr float kNewWeight = 0.1248f;
// Sample periods by which a card without a sample-and-hold circuit reads
// the current of each range later than its voltage.
constexpr double kLagPerRange = 0.25;

bool isStandardWindow(int analysisCode) { return analysisCode == 10 || analysisCode == 12; }

struct phase_scales {
    float volts;   // per voltage point
    float amperes; // per current point of the chosen range
};

phase_scales scalesOf(const SessionState& session, const HarmonicsState& state, int phase)
{
    const int range = state.phases[phase].info.range;
    const harlo_ini& ini = session.ini;
    return {ini.chan_scale[rangeCalibration(phase, 0)], ini.chan_scale[rangeCalibration(phase, range)]};
}

struct window_levels {
    float voltageRms = 0.0f; // points
    float currentRms = 0.0f;
    float currentMean = 0.0f;
};

std::span<const int16_t> voltageOf(const phase_window& w) { return {w.v.data(), static_cast<std::size_t>(w.valid)}; }
std::span<const int16_t> currentOf(const phase_window& w) { return {w.i.data(), static_cast<std::size_t>(w.valid)}; }

// Frequency, RMS values, peak and crest factor of the window.
window_levels measureWindow(const SessionState& session, HarmonicsState& state, int phase,
                            const phase_scales& scales, harlo_phase_values& values)
{
    phase_window& w = state.phases[phase];
    const auto n = static_cast<std::size_t>(w.valid);
    const window_level voltage = level_of_sums(w.sums.voltageSquares, w.sums.voltageSum, n);
    const window_level current = level_of_sums(w.sums.currentSquares, w.sums.currentSum, n);
    // A window without a whole cycle of signal (the supply went early in
    // it) tells no frequency: it reads the supply's as last measured, or
    // the nominal one in the test's first window.
    crossings_record crossings;
    const float measured = estimate_frequency(voltageOf(w), session.ini.sample_rate, &crossings);
    if (crossings.signal_cycles > 0)
        w.frequency = measured;
    else if (w.frequency == 0.0f)
        w.frequency = session.ini.f_nominal;
    values.frequency = w.frequency;
    values.v_rms = scales.volts * voltage.rms;
    values.i_peak = scales.amperes * w.info.peak;
    values.i_rms = scales.amperes * current.rms;
    // No current: no crest factor rather than a division by zero.
    values.crest_factor = current.rms > 0.0f ? w.info.peak / current.rms : 0.0f;
    return {voltage.rms, current.rms, current.mean};
}

struct window_power {
    float product = 0.0f;  // Pm, points squared
    float apparent = 0.0f; // Sm
    float factor = 0.0f;   // PF
};

// Active and apparent power and the power factor. A card without a
// sample-and-hold circuit reads each later position of a phase's scan a
// quarter sample period later, the current of range r r quarters after its
// voltage: each current sample shows the current as it was that much
// before the voltage sample beside it. The power is then taken of the
// current at the voltage's own moment, which takes the lag out of every
// harmonic of the current, and out of a leading current as of a lagging
// one; turning back the angle of the whole power factor would do so for a
// sinusoidal lagging current only. The factor is limited to 1, and the
// power with it.
window_power measurePower(const SessionState& session, const HarmonicsState& state, int phase,
                          const window_levels& levels)
{
    const phase_window& w = state.phases[phase];
    const bool delayed = isStandardWindow(state.analysisCode) && session.ini.load_type == 0 && w.valid > 8000;
    const bool readTogether = session.ini.ph_correct != 0;
    window_power power;
    if (!readTogether)
        power.product = window_active_power_aligned(voltageOf(w), currentOf(w), delayed, kLagPerRange * w.info.range);
    else
        power.product = delayed ? window_active_power(voltageOf(w), currentOf(w), true)
                                : mean_of_product(w.sums.product, static_cast<std::size_t>(w.valid));
    power.apparent = levels.currentRms * levels.voltageRms;
    if (!(power.apparent > 0.0f))
        return power;
    const double pf = std::clamp(static_cast<double>(power.product) / power.apparent, -1.0, 1.0);
    if (!readTogether)
        power.product = static_cast<float>(pf * power.apparent);
    power.factor = static_cast<float>(pf);
    return power;
}

float smoothedStep(float state, float value) { return kOldWeight * state + kNewWeight * value; }

// `steps` smoothing steps towards one value. A step that leaves the state's
// bits as they were leaves them so for every later step, which are skipped.
float smoothedSteps(float state, float value, int steps)
{
    for (int k = 0; k < steps; ++k) {
        const float next = smoothedStep(state, value);
        if (std::bit_cast<uint32_t>(next) == std::bit_cast<uint32_t>(state))
            break;
        state = next;
    }
    return state;
}

// The powers of a 10- or 12-cycle window, with active power and RMS current
// smoothed from window to window.
void smoothedPowers(const SessionState& session, HarmonicsState& state, int phase, const phase_scales& scales,
                    const window_power& power, harlo_phase_values& values)
{
    const float active = scales.amperes * scales.volts * power.product / 1000.0f;
    const bool first = session.blockCount < 2;
    float& powerState = state.powerState[phase];
    powerState = first ? active : smoothedStep(powerState, active);
    values.active_power = powerState;
    float& rmsState = state.rmsState[phase];
    rmsState = first ? values.i_rms : smoothedSteps(rmsState, values.i_rms, 50);
    values.i_rms = rmsState;
    values.apparent_power = scales.amperes * scales.volts * power.apparent / 1000.0f;
    values.power_factor = power.factor;
}

// h^1.5 of every order, worked out once rather than twice a phase a window.
const std::array<float, kHarmonicOrders> kOrderPowers = [] {
    std::array<float, kHarmonicOrders> powers{};
    for (int h = 0; h < kHarmonicOrders; ++h)
        powers[static_cast<std::size_t>(h)] = static_cast<float>(std::pow(h, 1.5));
    return powers;
}();

float rollOff(const SessionState& session, int h)
{
    return 1.0f + session.params.roll_off_factor * kOrderPowers[static_cast<std::size_t>(h)];
}

// The voltage harmonics in volts, with the part of the fundamental that
// leaks into the second harmonic removed where the acquisition shows it.
void voltageHarmonics(const SessionState& session, const order_amplitudes& spectrum, float volts, float* vHarm)
{
    for (int h = 0; h < kHarmonicOrders; ++h)
        vHarm[h] = static_cast<float>(volts * spectrum.amplitude[h] / std::numbers::sqrt2);
    const bool singlePhase50 = session.ini.load_type == 0 && session.ini.f_nominal == 50.0f;
    if (session.timebaseCode != 2 && !singlePhase50)
        vHarm[1] = std::fabs(vHarm[1] - 0.01f * session.params.second_harmonic_leak * vHarm[0]);
}

void currentHarmonics(const SessionState& session, const order_amplitudes& spectrum, float amperes, float* iHarm)
{
    for (int h = 0; h < kHarmonicOrders; ++h)
        iHarm[h] = static_cast<float>(amperes * spectrum.amplitude[h] / std::numbers::sqrt2) * rollOff(session, h);
}

// The supply compensation: with a distorted supply, each current harmonic
// is taken less the part that the voltage harmonic drives through the
// equipment's estimated impedance at that order. Both lines are brought to
// amperes (peak) of the window before they are compared, so that the
// compensated value is in the same unit as the measured one.
void compensateSupply(const SessionState& session, const HarmonicsState& state, int phase, const phase_scales& scales,
                      const order_amplitudes& voltage, const order_amplitudes& current, const harlo_output& output,
                      float* iHarm, harlo_harmonic_var& oh)
{
    const harlo_phase_values& values = output.phase_values[phase];
    const float impedance = 1.414f * values.v_rms / (values.i_peak + 1e-10f);
    const double n = state.orders.windowSamples();
    // What the equipment draws of its own at each order, the line less the
    // driven part; their magnitudes taken together.
    std::array<std::complex<double>, kHarmonicOrders> own{};
    for (int h = 1; h < kHarmonicOrders; ++h) {
        const double orderImpedance = (0.2 + (40.0 - h) / 50.0) * impedance;
        const std::complex<double> driven =
            orderImpedance != 0.0 ? static_cast<double>(scales.volts) * voltage.line[h] / orderImpedance
                                  : std::complex<double>{};
        own[h] = static_cast<double>(scales.amperes) * current.line[h] - driven;
    }
    std::array<double, kHarmonicOrders> ownMagnitude{};
    line_magnitudes(own, ownMagnitude);
    float compensated[kHarmonicOrders] = {};
    bool distorted = false;
    for (int h = 1; h < kHarmonicOrders; ++h) {
        const double amplitude = 2.0 * ownMagnitude[h] / n;
        compensated[h] = static_cast<float>(amplitude / std::numbers::sqrt2) * rollOff(session, h);
        if (std::fabs(1.0f - compensated[h] / (iHarm[h] + 1e-10f)) > session.setup.distort_pct / 100.0f)
            distorted = true;
    }
    if (!distorted)
        return;
    oh.*comp_flag[phase] = 1.0f;
    std::copy(compensated + 1, compensated + kHarmonicOrders, iHarm + 1);
}

// The sample dump of a phase, when switched on.
void dumpWindow(SessionState& session, const HarmonicsState& state, int phase, const phase_scales& scales)
{
    if (!session.dump.isOpen())
        return;
    const phase_window& w = state.phases[phase];
    session.dump.writeSamples(phaseLabel(phase, 'V'), scales.volts, voltageOf(w));
    session.dump.writeSamples(phaseLabel(phase, 'I'), scales.amperes, currentOf(w));
}

} // namespace

void smooth_current_harmonics(const SessionState& session, HarmonicsState& state, int phase,
                              const harlo_output& output)
{
    const float alpha = session.params.smoothing_factor;
    const float* iHarm = output.harmonics[phase].i_harm;
    auto& smoothed = state.smoothed[phase];
    for (int h = 0; h < kHarmonicOrders; ++h)
        smoothed[h] = (1.0f - alpha) * smoothed[h] + alpha * iHarm[h];
    if (phase == session.highestPhase)
        state.smoothedWindows += 1;
    if (state.warmUp + 1 < session.filterWindows) {
        if (phase == session.highestPhase)
            state.warmUp += 1;
    } else {
        state.filterSettled = true;
    }
}

void record_failure(const SessionState& session, harlo_output& output, int16_t vStatus, int16_t iStatus, int vPhase,
                    int iPhase)
{
    output.failure_code = static_cast<int16_t>((iStatus > 0 ? 2 : 0) + (vStatus > 0 ? 1 : 0));
    const time_hms& clock = session.blockClock;
    if (vStatus > 0)
        output.last_v_fail = {session.blockCount, clock.hour, clock.minute, clock.second,
                              static_cast<int16_t>(vPhase), vStatus, 0};
    if (iStatus > 0)
        output.last_i_fail = {session.blockCount, clock.hour, clock.minute, clock.second,
                              static_cast<int16_t>(iPhase), iStatus, 0};
}

void apply_verdict_rule(SessionState& session, const HarmonicsState& state, int16_t currentStatus)
{
    const bool fails = state.analysisCode == 16
        ? currentStatus > 0
        : currentStatus >= 2 || (currentStatus == 1 && isLastWindow(session, state));
    if (fails)
        session.stats.test_verdict = 1;
}

void finish_phase(SessionState& session, HarmonicsState& state, int phase, harlo_output& output)
{
    if (session.ini.class_code == HARLO_CLASS_C_25W && session.blockCount == 1 && state.analysisCode != 16)
        session.stats.test_verdict = 0;
    if (session.ini.load_type == 0) {
        const phase_window& a = state.phases[0];
        record_failure(session, output, a.vStatus, a.iStatus, 0, 0);
        apply_verdict_rule(session, state, state.phases[phase].iStatus);
        return;
    }
    if (phase != 2)
        return;
    int worstV = 0;
    int worstI = 0;
    for (int p = 0; p < kPhases; ++p) {
        if (state.phases[p].vStatus > state.phases[worstV].vStatus)
            worstV = p;
        if (state.phases[p].iStatus > state.phases[worstI].iStatus)
            worstI = p;
        apply_verdict_rule(session, state, state.phases[p].iStatus);
    }
    record_failure(session, output, state.phases[worstV].vStatus, state.phases[worstI].iStatus, worstV, worstI);
}

void analyze_harmonics(SessionState& session, HarmonicsState& state, int phase, harlo_output& output,
                       harlo_harmonic_var& oh)
{
    phase_window& w = state.phases[phase];
    const phase_scales scales = scalesOf(session, state, phase);
    harlo_phase_values& values = output.phase_values[phase];
    if (session.blockCount < 2)
        session.stats.test_verdict = 0;
    dumpWindow(session, state, phase, scales);
    output.window_no = session.blockCount - static_cast<int32_t>(session.params.offset_windows);

    const window_levels levels = measureWindow(session, state, phase, scales, values);
    oh.*dc_current[phase] = scales.amperes * levels.currentMean;
    oh.*zero[phase] = 0.0f;
    if (session.ini.load_type != 1) {
        const window_power power = measurePower(session, state, phase, levels);
        smoothedPowers(session, state, phase, scales, power, values);
    }

    // The harmonics come from the whole window, before it is decimated for
    // the display.
    order_amplitudes voltage;
    order_amplitudes current;
    if (session.waveformOnly) {
        // A measuring run judges nothing, so no limit evaluation sets the
        // fundamental current; the rated current it determines is each
        // window's own fundamental, never the smoothed one that starts at 0.
        values.i_fund = static_cast<float>(scales.amperes * state.orders.analyse(currentOf(w), false, current));
    } else {
        state.orders.analyse(voltageOf(w), false, voltage);
        state.orders.analyse(currentOf(w), session.setup.interharm_on == 1, current);
    }
    decimate_for_display(w);
    if (session.waveformOnly) {
        show_reference_waveform(session, state, phase, output, scales.amperes, scales.volts);
        return;
    }

    oh.*comp_flag[phase] = 0.0f;
    harlo_phase_harmonics& harmonics = output.harmonics[phase];
    voltageHarmonics(session, voltage, scales.volts, harmonics.v_harm);
    harlo_phase_wave& wave = output.wave[phase];
    wave.v_scale = scales.volts;
    wave.i_scale = scales.amperes;
    capture_phase_waveform(session, state, phase, wave);
    fill_phase_waves(session, state, phase, output);
    w.vStatus = check_voltage_quality(session, state, phase, output);

    currentHarmonics(session, current, scales.amperes, harmonics.i_harm);
    const bool supplyDistorted = w.vStatus == VOLTAGE_OVER_LIMITS || w.vStatus == VOLTAGE_OVER_BAND;
    if (session.setup.volt_comp == 1 && supplyDistorted)
        compensateSupply(session, state, phase, scales, voltage, current, output, harmonics.i_harm, oh);

    smooth_current_harmonics(session, state, phase, output);
    w.iStatus = evaluate_current_limits(session, state, phase, output, oh);
    finish_phase(session, state, phase, output);
}

void analyze_harmonics_code16(SessionState& session, HarmonicsState& state, int phase, harlo_output& output)
{
    phase_window& w = state.phases[phase];
    const phase_scales scales = scalesOf(session, state, phase);
    harlo_phase_values& values = output.phase_values[phase];
    output.window_no = session.blockCount;

    const window_levels levels = measureWindow(session, state, phase, scales, values);
    if (session.ini.load_type != 1) {
        const window_power power = measurePower(session, state, phase, levels);
        values.active_power = scales.amperes * scales.volts * power.product / 1000.0f;
        values.apparent_power = scales.amperes * scales.volts * power.apparent / 1000.0f;
        values.power_factor = power.factor;
    }
    order_amplitudes current;
    values.i_fund = static_cast<float>(scales.amperes * state.orders.analyse(currentOf(w), false, current));
    if (session.waveformOnly) {
        show_reference_waveform(session, state, phase, output, scales.amperes, scales.volts);
        return;
    }

    harlo_phase_harmonics& harmonics = output.harmonics[phase];
    currentHarmonics(session, current, scales.amperes, harmonics.i_harm);
    order_amplitudes voltage;
    state.orders.analyse(voltageOf(w), false, voltage);
    voltageHarmonics(session, voltage, scales.volts, harmonics.v_harm);
    const float weight = session.params.voltage_smoothing;
    auto& smoothedVoltage = state.voltageSmoothed[phase];
    for (int h = 0; h < kHarmonicOrders; ++h) {
        smoothedVoltage[h] = (1.0f - weight) * smoothedVoltage[h] + weight * harmonics.v_harm[h];
        harmonics.v_harm[h] = smoothedVoltage[h];
    }

    harlo_phase_wave& wave = output.wave[phase];
    wave.v_scale = scales.volts;
    wave.i_scale = scales.amperes;
    capture_phase_waveform(session, state, phase, wave);
    wave.class_d_pct = state.envelope.percentage(wave.i_wave, w.info.peak);
    wave.class_d_flag = class_d_flag(wave.class_d_pct, values.active_power * 1000.0f, session.ini);

    fill_phase_waves(session, state, phase, output);
    w.vStatus = check_voltage_quality(session, state, phase, output);
    smooth_current_harmonics(session, state, phase, output);
    w.iStatus = evaluate_current_limits_code16(session, state, phase, output);
    finish_phase(session, state, phase, output);
}

} // namespace harlo
