#include "WaveformCapture.h"

#include "DisplayDecimation.h"

#include <algorithm>
#include <cstdlib>

namespace harlo {
namespace {

bool inRange(int32_t x, int32_t low, int32_t high) { return x >= low && x <= high; }

// The sign of the displayed waveform. A small lamp's windows of 2048 or more
// than 8000 samples hold their sign from window to window unless the peak
// grew clearly, so that the display does not flip with each window.
int16_t displaySign(const SessionState& session, HarmonicsState& state, int16_t peakSample)
{
    const int16_t sign = peakSample > 0 ? 1 : -1;
    const int32_t samples = session.blockSamples;
    if (session.ini.class_code != HARLO_CLASS_C_25W || !(inRange(samples, 2042, 2054) || samples >= 8001))
        return sign;
    if (sign == state.heldSign) {
        state.heldPeak = peakSample;
        return 1;
    }
    const float highRangeScale = session.ini.chan_scale[3];
    if (highRangeScale * static_cast<float>(std::abs(peakSample) - std::abs(state.heldPeak)) > 0.002f)
        return 1;
    state.heldPeak = peakSample;
    return -1;
}

// The two-cycle display of a phase: envelope (while in use), current and
// voltage, m points each.
void showWaveform(harlo_stats_display& display, const harlo_phase_wave& wave, float currentScale, float voltageScale,
                  float peak, const ClassDEnvelope& envelope, int32_t m)
{
    // The envelope is looked at once, outside the loops, so that the compiler
    // vectorises them.
    for (int32_t k = 0; k < m; ++k) {
        display.waveform[m + k] = currentScale * wave.i_wave[k];
        display.waveform[2 * m + k] = voltageScale * wave.v_wave[k];
    }
    if (!envelope.ready())
        return;
    const auto& points = envelope.points();
    for (int32_t k = 0; k < m; ++k)
        display.waveform[k] = peak * points[k];
}

// The first of a single phase's displayed points: the display is centred
// on the current's peak at x where the window allows.
int32_t startAround(int32_t x, int32_t halfWidth, int32_t n)
{
    int32_t start = x;
    if (x + halfWidth > n - 1)
        start = x - 2 * halfWidth;
    else if (halfWidth <= x && x + halfWidth < n - 1)
        start = x - halfWidth;
    return std::max<int32_t>(start, 0);
}

} // namespace
waveform_points waveformPoints(const SessionState& session, const HarmonicsState& state, int32_t valid)
{
    const int code = state.analysisCode;
    const bool threePhase = session.ini.load_type > 0;
    const int32_t samples = session.blockSamples;
    const bool grouped = session.setup.interharm_on == 1 || code == 10 || code == 12;
    waveform_points points;
    if (grouped && (inRange(samples, 2042, 2054) || samples >= 6001)) {
        // The window is taken as 2048 samples (decimated, or so delivered).
        points.length = std::min<int32_t>(2048, valid);
        points.m = std::min<int32_t>(2048 / code + 1, 256);
        points.halfWidth = points.m;
        points.step = 2;
        return points;
    }
    points.length = valid;
    points.m = 256;
    points.halfWidth = threePhase ? 128 : 256;
    points.step = threePhase ? 1 : 2;
    return points;
}

int16_t capture_phase_waveform(const SessionState& session, HarmonicsState& state, int phase, harlo_phase_wave& wave)
{
    const phase_window& window = state.phases[phase];
    const waveform_points points = waveformPoints(session, state, window.valid);
    const int32_t n = points.length;
    const shown_samples voltage{window.v.data(), n, window.step};
    const shown_samples current{window.i.data(), n, window.step};

    // Three phases are shown from their window's start, unsigned: the peak's
    // place and the held sign belong to a single phase's display alone.
    const bool threePhase = session.ini.load_type > 0;
    int32_t first = 0;
    int16_t sign = 1;
    if (!threePhase) {
        const int32_t x = std::clamp<int32_t>(shown_peak_index(window), 0, std::max<int32_t>(n - 1, 0));
        sign = displaySign(session, state, current.at(static_cast<std::size_t>(x)));
        first = startAround(x, points.halfWidth, n);
    }
    const int32_t shown = std::min<int32_t>(points.m, 256);
    for (int32_t k = 0; k < shown; ++k) {
        const auto index = static_cast<std::size_t>(first + points.step * k);
        wave.v_wave[k] = static_cast<int16_t>(sign * voltage.at(index));
        wave.i_wave[k] = static_cast<int16_t>(sign * current.at(index));
    }
    std::fill(wave.v_wave + shown, wave.v_wave + 256, int16_t{0});
    std::fill(wave.i_wave + shown, wave.i_wave + 256, int16_t{0});
    return sign;
}

bool fill_phase_waves(SessionState& session, const HarmonicsState& state, int phase, const harlo_output& output)
{
    const harlo_phase_wave& wave = output.wave[phase];
    harlo_stats_phase& stats = session.stats.phase[phase];
    harlo_stats_display& display = session.stats.display[phase];
    const float peak = output.phase_values[phase].i_peak;
    stats.class_d_flag = wave.class_d_flag;
    stats.class_d_pct = wave.class_d_pct;

    const int32_t m = waveformPoints(session, state, state.phases[phase].valid).m;
    showWaveform(display, wave, wave.i_scale, wave.v_scale, peak, state.envelope, m);
    if (!(peak > stats.peak_window.i_peak))
        return false;
    stats.peak_window = {output.window_no, session.blockClock, wave.class_d_flag, wave.class_d_pct, peak};
    std::copy(std::begin(display.waveform), std::end(display.waveform), std::begin(display.peak_waveform));
    return true;
}

void show_reference_waveform(SessionState& session, HarmonicsState& state, int phase, harlo_output& output,
                             float currentScale, float voltageScale)
{
    harlo_phase_wave& wave = output.wave[phase];
    capture_phase_waveform(session, state, phase, wave);
    const int32_t m = waveformPoints(session, state, state.phases[phase].valid).m;
    showWaveform(session.stats.display[phase], wave, currentScale, voltageScale, output.phase_values[phase].i_peak,
                 state.envelope, m);
}

} // namespace harlo
