#pragma once

#include "AppState.h"
#include "FakeRunHost.h"
#include "FieldBuilder.h"
#include "TestWindowModel.h"
#include "clsAllPlots.h"

#include <gtest/gtest.h>

#include <memory>

namespace harlo::testing {

// The harmonics window's charts with the program's state and records the
// chart controller reads: a 230 V, 50 Hz single-phase steady-state test of
// Class A with 10-cycle windows of 6144 samples, unless a test says
// otherwise.
struct PlotsFixture {
    PlotsFixture()
    {
        put<int16_t>(app.setup, setup::TestCategory, 0);
        put<int16_t>(app.setup, setup::TestClass, 0);
        put<int16_t>(app.setup, setup::Frequency, 0);
        put<int16_t>(app.setup, setup::Voltage, 1);
        put<int16_t>(app.setup, setup::LoadType, 0);
        put<int16_t>(app.setup, setup::Interharmonics, 0);
        put<int16_t>(app.setup, setup::WindowCycles, 10);
        put<float>(app.ini, ini::WindowSamples, 6144.0f);
        put<float>(app.ini, ini::NominalVoltage, 230.0f);
        put<float>(app.ini, ini::misc(12), 1.0f);
        app.HistoryLength = 5000;
        records->input.samples = 6144;
        records->TrendHistory.assign(5001, history_struct{});
        put<int32_t>(records->waves, waves::LatestWindow, 1);
    }

    // Only the given top and bottom charts shown.
    void show(int top, int bottom)
    {
        for (std::size_t i = 0; i < window.PegoT.size(); ++i)
            window.PegoT[i].Visible = int(i) == top;
        for (std::size_t i = 0; i < window.PegoB.size(); ++i)
            window.PegoB[i].Visible = int(i) == bottom;
    }

    void plot() { plots.plot_data(window, *records); }

    AppState app;
    FakeRunHost host;
    clsAllPlots plots{app, host};
    TestWindowModel window = TestWindowModel::harmonics();
    std::unique_ptr<AnalysisRecords> records = std::make_unique<AnalysisRecords>();
};

} // namespace harlo::testing
