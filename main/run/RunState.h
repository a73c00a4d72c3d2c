#pragma once

#include "AnalysisRecords.h"
#include "RecallRings.h"
#include "StepProcedures.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace harlo {

// The values of the test-run control that other parts of the program read
// or set, one instance for the whole run beside the program's AppState.
struct RunState {
    // Set at "Ini" of a live test: the nominal output of the source, its
    // identification ("Not available" without computer control) and the
    // test's date.
    float SourceFrequency = 0.0f;
    float SourceVoltage = 0.0f;
    std::string PowerSourceName;
    std::chrono::year_month_day TestDate{};

    // The test number window: 1 once the operator has answered it in this
    // run; 1 while the window opened by "Ini" waits for its answer.
    int16_t TestNumberAsked = 0;
    int16_t TestNumberPending = 0;

    // The analysis session of the running test is open: set when it opens,
    // cleared when it is terminated. No block reaches the library without it.
    bool SessionOpen = false;

    // The records of the latest analysed block and the windows kept of it.
    std::unique_ptr<AnalysisRecords> records = std::make_unique<AnalysisRecords>();
    RecallRings recall;

    // Milliseconds of the last library call and of the last display refresh
    // (0 when a harmonics block was not displayed).
    int32_t DllTime = 0;
    int32_t DisplayTime = 0;

    // The Class D panel: once a window of the test is not Class D the test
    // shows Class A to its end (the harmonics window clears it before a
    // test); the colour of the mark shown, "blue" or "yellow".
    bool ClassALatched = false;
    std::string ClassMarkColour;

    // The reference values of Class C and D tests per phase A, B, C
    // (FixValue11 to FixValue13, FixValue21 to FixValue23).
    std::array<float, 3> FixValue1{};
    std::array<float, 3> FixValue2{};

    // The inrush and 24 x dmax procedures.
    StepProcedures procedures;
};

} // namespace harlo
