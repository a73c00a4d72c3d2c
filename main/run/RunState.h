#pragma once

#include <chrono>
#include <cstdint>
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
};

} // namespace harlo
