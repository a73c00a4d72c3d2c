#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace harlo {

// The variables of the test setup that outlive its forms, one instance for
// the whole run beside the program's AppState. The test-run control and the
// source link read and write several of them as well.
struct SetupState {
    // Loading: the test whose stored setup "Database" loads (its test
    // number; -1 the last test) and the source that the last load named.
    int16_t SelectedTest = 0;
    std::string LastSetupSource;

    // Storing: the Setup record that holds the current setup, and whether
    // the current setup is known to be stored under that number.
    int16_t CurrentSetupNum = 0;
    bool SetupStored = false;

    // Include the source output impedance in harmonics tests.
    bool HarmImpedanceIncluded = false;

    // Fixed reference values of phases A, B, C: set 1 the rated power or
    // the rated fundamental current, set 2 the rated power factor. The
    // entered values (those a saved setup file keeps; a measuring run's
    // values become entered values too), and those in force for the running
    // test (copied or measured by the test-run control).
    std::array<float, 3> FixedValue1{};
    std::array<float, 3> FixedValue2{};
    std::array<float, 3> TestFixedValue1{};
    std::array<float, 3> TestFixedValue2{};

    // The current test's date and the source identification; a replay takes
    // them from the data file.
    std::chrono::year_month_day TestDate{};
    std::string PowerSourceText;
};

} // namespace harlo
