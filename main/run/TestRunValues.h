#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace harlo {

// The values of a test run that the state machine and the end-of-test
// handling keep, one instance for the whole program run. Times of day are
// seconds since midnight; a projected end may pass midnight and is shown
// modulo a day.
struct TestRunValues {
    // Set by "Ini" of a live test.
    float SourceFrequency = 0.0f;
    float SourceVoltage = 0.0f;
    std::string PowerSourceName;
    std::chrono::year_month_day TestDate{};
    int32_t FixCode = 0;

    // Set when the setup is accepted: the flicker test is the inrush-current
    // and dmax procedure, or the 24 x dmax procedure.
    int16_t InrushTest = 0;
    int16_t Dmax24Test = 0;

    // The end of the test (the projected end until it has ended).
    std::chrono::seconds TestEndTime{0};
    // Set at every ending but a pause, never cleared: Start prepares afresh.
    bool TestEnded = false;
    // Between the start of a test or replay and its ending: the analysis
    // session is open and the ending has yet to run.
    bool SessionOpen = false;
    // Set when a replay has ended: Start of a replay opens the file again.
    bool ReplayClosed = false;
    int32_t OverallResult = 0; // 0 pass, 1 fail
    int16_t SourceQual = 0;    // -1 not applicable, 0 OK, 1 abnormal
};

} // namespace harlo
