/*
 * Builds a fixed set of analysis results in memory, so that a benchmark can read them without
 * running an analysis. The constructor sets the test's settings in the application state, then
 * fills the records one phase at a time and last sizes the trend history. The phases share one set
 * of wave records: some arrays have a part for each phase, while others are overwritten by each
 * call and end up with the last phase.
 */
#pragma once

#include "AnalysisRecords.h"
#include "AppState.h"

#include <cmath>
#include <memory>

namespace harlo::bench {

constexpr double Pi = 3.14159265358979323846;
// Taking every 30th of 6144 samples gives indices 0, 30, up to 6120, which is 205 points.
constexpr int Points = 205; // a 10-cycle window of 6144 samples
constexpr int Entries = 5000;

// The latest window of a three-phase Class A test of 10-cycle windows: a
// 5 A load with 3rd, 5th and 7th harmonics on 230 V, and room for a trend
// history of 5000 labelled entries. The harmonics benchmarks add what
// their pass reads besides.
struct HarmonicsBenchResults {
    // Both members have initialisers, so the records already exist when this body runs, although
    // they are declared further down.
    HarmonicsBenchResults()
    {
        app.setup.test_cat = 1;
        app.setup.test_class = 0;
        app.setup.freq = 0;
        app.setup.voltage = 1;
        app.setup.load_type = 2;
        app.setup.interharm_on = 0;
        app.setup.window_cycles = 10;
        app.ini.window_samples = 6144.0f;
        app.ini.u_nominal = 230.0f;
        app.ini.misc[HARLO_MISC_SHOW_FUNDAMENTAL] = 1.0f;
        app.HistXLabel = 1;
        app.HistoryLength = Entries;
        records->input.samples = 6144;
        for (int p = 0; p < 3; ++p)
            fillPhase(p);
        // One more than HistoryLength, so that index 5000 is valid as well as 0 to 4999.
        records->TrendHistory.assign(Entries + 1, history_struct{});
    }

    // Expects p from 0 to 2, as it indexes the phase arrays unchecked.
    void fillPhase(int p)
    {
        harlo_stats_display& display = records->stats.display[p];
        // Phase p lags by p times 120 degrees. The shift is part of the angle that the harmonics
        // multiply, so the 3rd shifts by whole turns and coincides in all three phases.
        const double shift = 2.0 * Pi / 3.0 * p;
        for (int i = 0; i < Points; ++i) {
            // The 205 points span two cycles, about 102 points each.
            const double angle = 4.0 * Pi * i / Points - shift;
            // The amplitudes are peaks of the RMS values in orders below: 5 x 1.414 is 7.07, 1.2
            // gives 1.7 and 0.6 gives 0.85.
            const float current =
                float(7.07 * std::sin(angle) + 1.7 * std::sin(3 * angle) + 0.85 * std::sin(5 * angle));
            const float voltage = float(325.0 * std::sin(angle));
            // The array is laid out in blocks of 205 points: current starts at 205 and voltage at
            // 410.
            display.waveform[Points + i] = current;
            display.waveform[2 * Points + i] = voltage;
            display.peak_waveform[Points + i] = current;
            records->waves.current_waves_3ph[p * Points + i] = current;
            records->waves.voltage_waves_3ph[p * Points + i] = voltage;
            // No phase offset here, so phase 2, filled last, is what remains.
            records->waves.current_wave[i] = current;
            records->waves.voltage_wave[i] = voltage;
        }
        // Index h holds order h + 1, and the entries not listed are zero.
        const float orders[40] = {5.0f, 0.0f, 1.2f, 0.0f, 0.6f, 0.0f, 0.3f};
        for (int h = 0; h < 40; ++h) {
            display.current_display[h] = orders[h];
            // Falls with the order: for the 3rd, h = 2 gives 0.77 here and 1.15 in the next block.
            display.current_display[40 + h] = 2.3f / float(h + 1);
            display.current_display[80 + h] = 3.45f / float(h + 1);
            display.voltage_display[h] = h == 0 ? 230.0f : 0.1f;
            display.voltage_display[40 + h] = 0.9f;
        }
        records->stats.phase[p].values.i_peak = 9.0f;
        records->stats.phase[p].peak_window.i_peak = 9.5f;
        history_struct& latest = records->waves.history;
        for (int v = 0; v < 9; ++v)
            latest.phase[p].values[v] = 1.0f + float(v);
        for (int h = 0; h < 40; ++h) {
            latest.phase[p].current[h] = orders[h];
            latest.phase[p].limits[h] = 2.3f;
            latest.phase[p].second_limits[h] = 3.45f;
        }
    }

    AppState app;
    std::unique_ptr<AnalysisRecords> records = std::make_unique<AnalysisRecords>();
};

} // namespace harlo::bench
