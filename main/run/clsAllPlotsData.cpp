#include "clsAllPlots.h"
#include "clsAllPlotsShared.h"

#include "AppState.h"
#include "NumberText.h"
#include "RunHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <iterator>

// The latest window's results on the harmonics window's charts.

namespace harlo {
namespace {

using namespace all_plots;

using namespace chart;

// A harmonic absent from the signal leaves the analysis's rounding behind,
// some 1E-17 A; no card's range resolves a current anywhere near this, so a
// history whose largest value stays below it is a history of zeros.
constexpr float NoCurrent = 1e-9f;

// The first chart of a group that is shown, if any.
template <std::size_t N>
int firstVisible(const std::array<TestWindowModel::Chart, N>& charts)
{
    for (std::size_t i = 0; i < N; ++i)
        if (charts[i].Visible)
            return int(i);
    return -1;
}

// The bulk load of `count` points per subset from a record's series laid one
// after the other. Nothing is read past the `available` values of the
// record: the rest of the chart shows 0.
void send(TestWindowModel::Chart& chart, const float* series, std::size_t available, int count)
{
    if (count <= 0)
        return;
    std::vector<float> values(std::size_t(chart.subsets()) * std::size_t(count), 0.0f);
    std::copy_n(series, std::min(available, values.size()), values.begin());
    chart.loadYData(values.data(), count);
}

// The same from value `from` of a record's set.
template <std::size_t N>
void sendFrom(TestWindowModel::Chart& chart, const float (&set)[N], std::size_t from, int count)
{
    if (from < N)
        send(chart, set + from, N - from, count);
}

// One decimal, as the scale steps are shown; a single rounds on its own
// decimal form (0.35 gives 0.4).
double oneDecimal(double value) { return parseNumber(formatNumber(value, "0.0")).value_or(value); }
double oneDecimal(float value) { return parseNumber(formatNumber(value, "0.0")).value_or(value); }

// A history point's label: the window's time or number, left-aligned in
// eight characters.
std::string historyLabel(const history_struct& entry, int32_t histXLabel)
{
    std::string text;
    if (histXLabel == 1) {
        char time[32];
        std::snprintf(time, sizeof time, "%d:%02d:%02d", entry.time.hour, entry.time.minute, entry.time.second);
        text = time;
    } else {
        text = std::to_string(entry.window);
    }
    text.resize(LabelLength, ' ');
    return text;
}

// The unit of a parameter history by the parameter's index.
const char* parameterUnit(int16_t index)
{
    switch (index) {
    case 0: return "Hz";
    case 1: return "Volts";
    case 2:
    case 3:
    case 4: return "Amps";
    case 6:
    case 7: return "kWatts";
    default: return "";
    }
}

float harmonicAt(const float (&series)[HARLO_ORDERS], int index)
{
    return index >= 0 && index < HARLO_ORDERS ? series[index] : 0.0f;
}

} // namespace

void clsAllPlots::plot_data(TestWindowModel& form, AnalysisRecords& records)
{
    const auto start = std::chrono::steady_clock::now();
    plotTop(form, records);
    plotBottom(form, records);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    host_.setMonitorText(4, std::to_string(elapsed.count()));
}

void clsAllPlots::plotTop(TestWindowModel& form, AnalysisRecords& records)
{
    const int shown = firstVisible(form.PegoT);
    if (shown < 0)
        return;
    int16_t phase = clampedPhase(form.PlotPhase);
    const setup_struct& setup = app_.setup;
    const int count = waveformCount(records.input.samples, setup.window_cycles, setup.interharm_on == 1);
    // The single-window waveforms do not look at the interharmonics flag.
    const bool singleTwoKilo = std::nearbyint(app_.ini.window_samples) > 6000 ||
                               (records.input.samples >= 2042 && records.input.samples <= 2054);
    const int singleCount = singleTwoKilo ? twoKiloSampleCount(setup.window_cycles) : WavePoints;
    const harlo_stats_display& display = records.stats.display[phase];
    Chart& chart = form.PegoT[std::size_t(shown)];
    switch (shown) {
    case 0: {
        const auto& set = form.TopChartKind == 0 ? display.waveform : display.peak_waveform;
        sendFrom(chart, set, std::size_t(std::max<int16_t>(WaveStart, 0)), count);
        scale_current_axis(chart, phase, form.TopChartKind, records.stats);
        break;
    }
    case 1: sendFrom(chart, records.waves.voltage_wave, 0, singleCount); break;
    case 2:
        sendFrom(chart, records.waves.current_wave, 0, singleCount);
        scale_current_axis(chart, phase, form.TopChartKind, records.stats);
        break;
    case 3: {
        sendFrom(chart, records.waves.current_waves_3ph, 0, count);
        int16_t largest = -1;
        scale_current_axis(chart, largest, form.TopChartKind, records.stats);
        break;
    }
    default: sendFrom(chart, records.waves.voltage_waves_3ph, 0, count); break;
    }
    // The voltage charts are drawn with their new data too.
    chart.redraw();
}

void clsAllPlots::scale_current_axis(Chart& chart, int16_t& phase, int16_t topChartKind, const harlo_stats& stats)
{
    const float a = stats.phase[0].values.i_peak;
    const float b = stats.phase[1].values.i_peak;
    const float c = stats.phase[2].values.i_peak;
    if (phase == -1) {
        if (a > b)
            phase = a > c ? 0 : 2;
        else
            phase = b > c ? 1 : 2;
    }
    phase = clampedPhase(phase);
    const float peak = std::abs(stats.phase[phase].values.i_peak);
    SmoothedPeak = SmoothedPeak > 0 ? 0.1f * peak + 0.9f * SmoothedPeak : peak;
    const float reference = topChartKind == 0 ? SmoothedPeak : stats.phase[phase].peak_window.i_peak;
    const auto step = std::find_if(ScaleSteps.begin(), ScaleSteps.end(),
                                   [&](float candidate) { return 0.9f * candidate > reference; });
    const double scale = oneDecimal(step == ScaleSteps.end() ? ScaleSteps.back() : *step);
    chart.left.ManualMaxY = scale;
    chart.left.ManualMinY = -scale;
    // The smallest scale's step rounds to 0 at one decimal: it keeps its
    // seventh.
    const double fine = oneDecimal(scale / 7.0);
    chart.left.fineStep = fine > 0 ? fine : scale / 7.0;
    const double coarse = oneDecimal(2 * chart.left.fineStep);
    chart.left.coarseStep = coarse > 0 ? coarse : 2 * chart.left.fineStep;
    chart.redraw();
}

void clsAllPlots::plotBottom(TestWindowModel& form, AnalysisRecords& records)
{
    const int shown = firstVisible(form.PegoB);
    if (shown < 0)
        return;
    const int16_t phase = clampedPhase(form.PlotPhase);
    harlo_stats_display& display = records.stats.display[phase];
    const bool beforeFirstWindow = records.waves.history.window < 1;
    Chart& chart = form.PegoB[std::size_t(shown)];
    switch (shown) {
    case 0: {
        const bool latest = form.BottomChartKind == 0;
        float* set = latest ? display.current_display : display.current_largest;
        const std::size_t size = latest ? std::size(display.current_display) : std::size(display.current_largest);
        if (beforeFirstWindow)
            std::fill_n(set, size, 0.0f);
        std::vector<float> values(set, set + size);
        // Without the fundamental on show, its bar is drawn at 0.
        if (latest && app_.ini.misc[HARLO_MISC_SHOW_FUNDAMENTAL] <= 0)
            values[0] = 0.0f;
        send(chart, values.data(), values.size(), HarmCount);
        chart.redraw();
        break;
    }
    case 1:
        sendVoltageHarmonics(chart, records.stats.phase[phase], form.BottomChartKind == 1);
        chart.redraw();
        break;
    case 2: plotHarmonicHistory(form, records); break;
    default: plotParameterHistory(form, records); break;
    }
}

// The voltage harmonics of a phase with the source's limit line, from the
// analysis's order rows rather than its display sets: those carry a marker
// of the third order's limit in slot 45, which is the limit of order 6 at
// 50 and 60 Hz and the bar of order 46 at 400 Hz, and the highest set holds
// a limit only for the orders whose voltage has grown. The line is the
// latest window's limit of every order, worked out from the limit set
// whatever the voltages measured; the defaults' voltage page hides it, as it
// does in the display sets.
void clsAllPlots::sendVoltageHarmonics(Chart& chart, const harlo_stats_phase& rows, bool latest) const
{
    const int n = std::clamp<int>(HarmCount, 0, HARLO_ORDERS);
    const bool limitShown = app_.harmonicVar.voltage_page <= 0;
    std::vector<float> values(2 * std::size_t(n), 0.0f);
    for (int h = 1; h < n; ++h) {
        values[std::size_t(h)] = (latest ? rows.order_rows[h] : rows.largest_rows[h]).v_value;
        if (limitShown)
            values[std::size_t(n + h)] = rows.order_rows[h].v_limit;
    }
    send(chart, values.data(), values.size(), n);
}

// The filled entries of the trend history to draw, oldest first, as the
// analysis keeps them. A chosen history length takes the windows of the
// newest `wanted` window numbers, as many as the test has: a test whose
// windows were not all analysed has fewer entries than window numbers. The
// whole history takes the newest `wanted` entries.
std::vector<std::size_t> clsAllPlots::historyEntriesShown(const std::vector<history_struct>& history,
                                                          int wanted) const
{
    std::vector<std::size_t> filled;
    for (std::size_t k = 0; k < history.size(); ++k)
        if (history[k].window > 0)
            filled.push_back(k);
    if (filled.empty() || wanted <= 0)
        return {};
    if (HistoryShown > 0) {
        const int64_t oldest = int64_t(history[filled.back()].window) - wanted;
        std::erase_if(filled, [&](std::size_t k) { return history[k].window <= oldest; });
    }
    if (filled.size() > std::size_t(wanted))
        filled.erase(filled.begin(), filled.end() - wanted);
    return filled;
}

clsAllPlots::HistorySeries clsAllPlots::build_history_series(const TestWindowModel& form,
                                                             const AnalysisRecords& records, int series) const
{
    HistorySeries out;
    const int held = int(records.TrendHistory.size());
    const int wanted = std::clamp(HistoryShown > 0 ? HistoryShown : app_.HistoryLength, 0, held);
    const std::vector<std::size_t> shown = historyEntriesShown(records.TrendHistory, wanted);
    // A chosen length draws no point for a window the test does not have;
    // the whole history keeps its length, the entries at its right end.
    out.length = HistoryShown > 0 ? int(shown.size()) : wanted;
    const int L = out.length;
    const int first = L - int(shown.size());
    out.values.assign(std::size_t(series) * std::size_t(L), 0.0f);
    out.labels.assign(std::size_t(L), std::string());
    const int16_t kind = form.SelBottomChart;
    const int index = form.SelHarmParam + (kind == 5 ? 0 : 1);
    const int16_t selPhase = clampedPhase(form.SelPhase);
    const bool allSeriesCount = !(kind == 5 && series == 1);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const history_struct& entry = records.TrendHistory[shown[i]];
        const int point = first + int(i);
        float values[3] = {0, 0, 0};
        if (kind == 5) {
            const int parameter = std::clamp(index, 0, 8);
            for (int s = 0; s < series; ++s)
                values[s] = entry.phase[s].values[parameter];
        } else if (kind == 6) {
            for (int s = 0; s < 3; ++s)
                values[s] = harmonicAt(entry.phase[s].current, index);
        } else {
            const harlo_history_phase& p = entry.phase[selPhase];
            values[0] = harmonicAt(p.current, index);
            values[1] = harmonicAt(p.limits, index);
            values[2] = harmonicAt(p.second_limits, index);
        }
        for (int s = 0; s < series; ++s) {
            out.values[std::size_t(s * L + point)] = values[s];
            if (s == 0 || allSeriesCount) {
                out.min = std::min(out.min, values[s]);
                out.max = std::max(out.max, values[s]);
            }
        }
        out.labels[std::size_t(point)] = historyLabel(entry, app_.HistXLabel);
        ++out.filled;
    }
    return out;
}

void clsAllPlots::plotHarmonicHistory(TestWindowModel& form, const AnalysisRecords& records)
{
    Chart& chart = form.PegoB[2];
    HistorySeries history = build_history_series(form, records, 3);
    // An empty history: nothing to draw, and the scale stays.
    if (history.filled == 0) {
        chart.clearData();
        chart.redraw();
        return;
    }
    // The legend's colours: three phases red, yellow, green; a steady-state
    // test's limit line red.
    if (form.SelBottomChart == 6) {
        chart.setSubsetColour(0, Red);
        chart.setSubsetColour(1, Yellow);
        chart.setSubsetColour(2, Green);
    } else {
        chart.setSubsetColour(0, Green);
        chart.setSubsetColour(1, app_.setup.test_cat == 0 ? Red : Yellow);
        chart.setSubsetColour(2, Red);
    }
    const bool zeros = !(history.max >= NoCurrent);
    const int e = zeros ? 0 : -int(std::floor(std::log10(double(history.max))));
    const double factor = std::pow(10.0, e);
    chart.left.label = "RMS (x" + formatGeneral(std::pow(10.0, -e)) + " Amps)";
    for (float& value : history.values)
        value = float(value * factor);
    send(chart, history.values.data(), history.values.size(), history.length);
    for (int k = 0; k < history.length; ++k)
        chart.setPointLabel(k, std::move(history.labels[std::size_t(k)]));
    chart.left.ManualMinY = 0.0;
    chart.left.ManualMaxY = zeros ? 1.0 : 1.2 * factor * history.max;
    chart.redraw();
}

void clsAllPlots::plotParameterHistory(TestWindowModel& form, const AnalysisRecords& records)
{
    Chart& chart = form.PegoB[3];
    const int series = app_.setup.load_type == 0 ? 1 : 3;
    HistorySeries history = build_history_series(form, records, series);
    chart.left.label = parameterUnit(form.SelHarmParam);
    if (history.filled == 0) {
        chart.clearData();
        chart.redraw();
        return;
    }
    send(chart, history.values.data(), history.values.size(), history.length);
    for (int k = 0; k < history.length; ++k)
        chart.setPointLabel(k, std::move(history.labels[std::size_t(k)]));
    const double span = double(history.max) - double(history.min);
    chart.left.ManualMinY = history.min - 0.2 * span;
    chart.left.ManualMaxY = history.max + 0.2 * span;
    chart.redraw();
}

} // namespace harlo
