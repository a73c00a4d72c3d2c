#pragma once

#include "RunAcquisition.h"
#include "RunAnalysis.h"
#include "RunDisplay.h"
#include "RunHost.h"
#include "RunMainWindow.h"
#include "RunLibrary.h"
#include "RunSource.h"
#include "RunState.h"
#include "RunTables.h"
#include "TestWindowModel.h"

namespace harlo {

struct AppState;
struct SetupState;
class Clock;
class EventPump;

// Everything a test run works on: the program's state, the run's own state
// with its analysis records and recall rings, the active test window
// (TestWindow), and the services of the other subsystems.
struct RunContext {
    AppState& app;
    SetupState& setupState;
    RunState& state;
    TestWindowModel* TestWindow;
    RunHost& host;
    RunMainWindow& frame;
    RunSource& source;
    RunAcquisition& acquisition;
    RunAnalysis& analysis;
    RunLibrary& library;
    RunDisplay& display;
    RunTables& tables;
    Clock& clock;
    EventPump& events;

    TestWindowModel& window() const { return *TestWindow; }
    AnalysisRecords& records() const { return *state.records; }
    RecallRings& rings() const { return state.recall; }
    bool live() const;      // TestMode 2
    bool harmonics() const; // test_cat below 2
    // A live session that measures the fixed reference values: no test.
    bool measuringRun() const;
};

} // namespace harlo
