#include "HarmonicsAnalyser.h"

#include "BlockEvaluation.h"
#include "DisplayCapture.h"
#include "DisplayDecimation.h"
#include "ShippedWisdom.h"
#include "TrendQuery.h"
#include "WindowAnalysis.h"
#include "WindowLayout.h"
#include "harlo_zarnl_api.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace harlo {
namespace {

// The window a session's blocks hold, as the acquisition made it.
window_span windowSpanOf(const harlo_ini& ini) { return spanOf(ini.window_samples, ini.sample_rate, ini.f_nominal); }

bool usesClassDEnvelope(int16_t code)
{
    return code == HARLO_CLASS_A || code == HARLO_CLASS_D || code == HARLO_CLASS_D_RATED;
}

// A replay shows the envelope with the waveform of every class that the
// Class D waveshape decides, whatever the window the test had, the fixed
// Class D too.
bool showsClassDEnvelopeInReplay(int16_t code)
{
    return usesClassDEnvelope(code) || code == HARLO_CLASS_D_RATED_ALWAYS;
}

int16_t minPeakOf(const SessionState& session) { return session.params.min_peak; }

// How the window's current was read, for the caller to tell the operator:
// a window over range or clipped is judged as ever.
void markCurrentRange(const harlo_ini& ini, const phase_channels& read, harlo_phase_values& values)
{
    const int range = read.info.range;
    values.current_over_range = read.result == EXTRACT_OVER_RANGE ? 1.0f : 0.0f;
    values.current_clipped = read.clipped ? 1.0f : 0.0f;
    values.current_range_peak = ini.max_range[range - 1] * ini.chan_scale[rangeCalibration(read.phase, range)];
    values.current_range = static_cast<float>(range);
}

// The windows the live test had analysed by a stored record. A live test
// stores the block's own number; a file written while late blocks gave
// their numbers back to the next block stores a count that includes them,
// so that its replay reaches the test's last window where the live test
// did. A file without the count, or with one that cannot be, gives the
// record's own number.
int32_t windowsAnalysedBy(const SessionState& session, const harlo_output& output)
{
    const float stored = output.windows_analysed;
    const int32_t block = session.blockCount;
    const float most = static_cast<float>(block) + static_cast<float>(session.totalWindowsWithOffset);
    if (!(stored > static_cast<float>(block)) || stored > most || stored != std::trunc(stored))
        return block;
    return static_cast<int32_t>(stored);
}

} // namespace

std::string_view findLayoutProblem(const SessionState& session)
{
    const harlo_ini& ini = session.ini;
    const int code = session.setup.window_cycles;
    if (code < 1)
        return "window_cycles";
    if (const WindowFault fault = harmonicsWindowFault(windowSpanOf(ini)); fault != WindowFault::None)
        return describe(fault);
    if (!scanSettingsUsable(makeScanSettings(ini, session.setup.cur_chan, code, minPeakOf(session)),
                            session.highestPhase))
        return "cur_chan or channels";
    if (code == 16 && session.ini.windows_150s < 1)
        return "windows_150s";
    return {};
}

int32_t HarmonicsAnalyser::startSession(SessionState& session)
{
    if (!findLayoutProblem(session).empty())
        return HARLO_E_BAD_SETTINGS;
    HarmonicsState& st = *state_;
    const harlo_ini& ini = session.ini;
    st.analysisCode = session.setup.window_cycles;
    st.orderCount = judgedHarmonicOrders(ini.f_nominal);
    // The window is analysed as the cycles it spans, which on some cards are
    // not the cycles the window choice names.
    const window_span span = windowSpanOf(ini);
    const int32_t windowSamples = span.samples;
    st.scan = makeScanSettings(ini, session.setup.cur_chan, st.analysisCode, minPeakOf(session));
    try {
        st.orders.plan(windowSamples, span.cycles, ShippedWisdom::ofThisProcess().read());
        for (phase_window& w : st.phases) {
            w = phase_window{};
            w.v.reserve(static_cast<std::size_t>(windowSamples));
            w.i.reserve(static_cast<std::size_t>(windowSamples));
        }
        st.timeWindows.start(st.analysisCode == 16 ? ini.windows_150s : 0);
    } catch (const std::bad_alloc&) {
        return HARLO_E_NO_MEMORY;
    }
    st.classC.start(windowSamples, span.cycles);
    st.heldSign = 0;
    st.heldPeak = 0;
    if (st.analysisCode == 16 && usesClassDEnvelope(ini.class_code))
        st.envelope.build(ini.waveshape_table);
    else
        st.envelope.clear();
    st.powerState = {};
    st.rmsState = {};
    st.evaluation = {};
    st.flags = {};
    st.sums = {};
    st.history.lastQuery.reset();
    st.windowsAnalysed = 0;
    st.replay = false;
    return HARLO_OK;
}

void HarmonicsAnalyser::resetResultTables(SessionState&)
{
    HarmonicsState& st = *state_;
    st.warmUp = 0;
    st.filterSettled = false;
    st.smoothedWindows = 0;
    st.smoothed = {};
    st.voltageSmoothed = {};
}

void HarmonicsAnalyser::firstBlock(SessionState&)
{
    state_->flags.measured_latch = 0;
}

bool HarmonicsAnalyser::blockHasSupply(const SessionState& session, const int16_t* data, int32_t samples) const
{
    const scan_settings& scan = state_->scan;
    const std::span<const int16_t> block(data,
                                         static_cast<std::size_t>(samples) * static_cast<std::size_t>(scan.channels));
    for (int p = 0; p <= session.highestPhase; ++p)
        if (!phase_has_supply(block, samples, p, scan))
            return false;
    return true;
}

void HarmonicsAnalyser::analyseBlock(SessionState& session, const int16_t* data, harlo_output& output,
                                     history_struct* history, harlo_harmonic_var& oh, harlo_flicker_var&)
{
    HarmonicsState& st = *state_;
    st.replay = false;
    st.windowsAnalysed = session.blockCount;
    output.windows_analysed = static_cast<float>(session.blockCount);
    const int32_t n = session.blockSamples;
    const std::span<const int16_t> block(data, static_cast<std::size_t>(n) * static_cast<std::size_t>(st.scan.channels));
    const auto phaseCount = static_cast<std::size_t>(session.highestPhase + 1);
    std::array<phase_channels, kPhases> channels{};
    for (std::size_t p = 0; p < phaseCount; ++p) {
        phase_window& w = st.phases[p];
        // Only a block longer than the session's windows makes room here.
        w.v.resize(static_cast<std::size_t>(n));
        w.i.resize(static_cast<std::size_t>(n));
        channels[p].phase = static_cast<int>(p);
        channels[p].v = w.v;
        channels[p].i = w.i;
    }
    extract_block_channels(block, n, st.scan, std::span<phase_channels>(channels.data(), phaseCount));
    for (int p = 0; p <= session.highestPhase; ++p) {
        phase_window& w = st.phases[p];
        if (session.ini.class_code == HARLO_CLASS_C_25W)
            st.classC.measure(block, n, p, st.scan);
        const phase_channels& read = channels[static_cast<std::size_t>(p)];
        w.info = read.info;
        w.sums = read.sums;
        markCurrentRange(session.ini, read, output.phase_values[p]);
        w.valid = n;
        w.step = 1;
        if (st.analysisCode == 16)
            analyze_harmonics_code16(session, st, p, output);
        else
            analyze_harmonics(session, st, p, output, oh);
    }
    captureFailedWaves(session, output);
    evaluate_harmonics_block(session, st, output, history, oh);
}

void HarmonicsAnalyser::captureFailedWaves(SessionState& session, const harlo_output& output)
{
    const HarmonicsState& st = *state_;
    const display_capture_layout layout{st.analysisCode, session.ini.load_type > 0, session.setup.interharm_on == 1,
                                        session.blockSamples, session.ini.misc[HARLO_MISC_FAIL_WINDOW_CODE]};
    auto phaseOf = [&](int16_t phase) { return std::clamp<int>(phase, 0, session.highestPhase); };
    const int16_t code = output.failure_code;
    if (code == HARLO_FAIL_VOLTAGE || code == HARLO_FAIL_BOTH) {
        const int p = phaseOf(output.last_v_fail.phase);
        const phase_window& w = st.phases[p];
        capture_display_wave(session.voltageWave, shown_voltage(w), session.blockSamples, output.wave[p].v_scale,
                             session.blockCount, layout);
    }
    if (code == HARLO_FAIL_CURRENT || code == HARLO_FAIL_BOTH) {
        const int p = phaseOf(output.last_i_fail.phase);
        const phase_window& w = st.phases[p];
        capture_display_wave(session.currentWave, shown_current(w), session.blockSamples, output.wave[p].i_scale,
                             session.blockCount, layout);
    }
}

void HarmonicsAnalyser::replayRecord(SessionState& session, harlo_output& output, history_struct* history,
                                     harlo_harmonic_var& oh, harlo_flicker_var&)
{
    HarmonicsState& st = *state_;
    st.replay = true;
    // A 16-cycle window is numbered by its block alone, as the live test
    // numbered it.
    if (st.analysisCode == 16)
        session.blockCount = output.window_no;
    st.windowsAnalysed = windowsAnalysedBy(session, output);
    for (phase_window& w : st.phases) {
        w.valid = session.blockSamples;
        w.step = 1;
    }
    // Made again for every record from the stored settings: the live
    // session built it for the 16-cycle analysis alone.
    if (showsClassDEnvelopeInReplay(session.ini.class_code))
        st.envelope.build(session.ini.waveshape_table);
    else
        st.envelope.clear();
    session.waves.history.window = output.window_no;
    session.waves.history.time = session.blockClock;
    evaluate_harmonics_block(session, st, output, history, oh);
    // Like the live test, judge every window after the first against the
    // limits of the windows that follow it.
    if (st.analysisCode == 16)
        session.ini.offset_flag = 1;
}

int32_t HarmonicsAnalyser::history(SessionState& session, const index_group& group, float* series, time_hms* times,
                                   int16_t labelCode, int32_t& points, int16_t& stopCode)
{
    return query_history(session, *state_, group, series, times, labelCode, points, stopCode);
}

} // namespace harlo
