#pragma once

#include "AcquisitionParameters.h"
#include "LimitTableRows.h"
#include "harlo_zarnl.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harlo {

// What the analysis settings of a live test are filled from: the accepted
// setup with its air-conditioner companion, the acquisition parameters of
// the prepared card, and the values the test-run control set at "Ini".
struct IniSources {
    const setup_struct& setup;
    int16_t Air_Conditioner = 0;
    const AcquisitionParameters& acquisition;
    float SourceFrequency = 0.0f;
    float SourceVoltage = 0.0f;
    std::string PowerSourceName;
    std::chrono::year_month_day TestDate{};
};

// The filled settings. Harmonics tests also give the system row's code and
// whether the waveshape row asks for the Class D envelope; flicker tests
// leave both as they were. MonitorLines: what the debug monitor is told of
// the preparation.
struct PreparedIni {
    harlo_ini ini{};
    std::optional<int16_t> LastRowCode;
    std::optional<bool> ClassDCheck;
    std::vector<std::string> MonitorLines;
};

// The nominal voltage of the setup's voltage choice (120 V, 230 V or its
// other voltage); nothing for a choice out of range.
std::optional<float> nominalVoltage(const setup_struct& setup);

// The limit margin of the steady-state and transitory rows: the setup's
// margin in percent, scaled by 230 V over the nominal voltage for Japanese
// limits unless the test is Class C without the 5-25 W option.
double MarginFactor(const setup_struct& setup);

// The settings of a live test, starting from `previous` (every byte this
// does not fill keeps its value). Throws RunError, with nothing filled, when
// the setup names a record that the limits table does not have, a value
// does not fit its 16-bit field, or the calibration gives a channel the test
// reads no gain above 0.
PreparedIni prepareIni(const IniSources& sources, const harlo_ini& previous, const LimitTableRows& limits);

} // namespace harlo
