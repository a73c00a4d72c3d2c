#pragma once

#include "harlo_zarnl.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace harlo {

// The records of the test reported, as the analysis library left them.
struct ReportRecords {
    harlo_version version{};
    setup_struct setup{};
    harlo_ini ini{};
    harlo_harmonic_var harmonicVar{};
    harlo_input input{};
    harlo_output output{};
    harlo_stats stats{};
    harlo_output_f outputF{};
};

// The flicker limits of the test's limit set, without the margin.
struct FlickerLimits {
    float dmax = 0; // %
    float dc = 0;   // %
    float pst = 0;
    float plt = 0;
};

// Everything a report input file says, gathered before a line is written:
// the writers read nothing else and change none of it.
struct ReportContext {
    // Header.
    std::string customerLine1;
    std::string customerLine2;
    std::string footer;

    ReportRecords records;
    int16_t D_VSD_Fixed = 0;
    int16_t Air_Conditioner = 0;
    int16_t IgnoreBelow5W = 0;

    // The run.
    int32_t TestMode = 2; // 2 live, else a replay
    int32_t TestStatus = 6; // 6 completed, 7 aborted
    int32_t testNumber = 0;
    std::chrono::year_month_day testDate{};
    std::chrono::seconds testStartTime{0}; // time of day
    std::chrono::seconds testEndTime{0};
    int32_t OverallResult = 0; // 0 pass, 1 fail
    int16_t SourceQual = 0;
    // The test's data file: as a live test named it, or the file replayed.
    std::string dataFile;
    bool inrushTest = false;
    bool dmax24Test = false;

    // Limits.
    float classDMinPower = 0; // W
    FlickerLimits flickerLimits;
};

} // namespace harlo
