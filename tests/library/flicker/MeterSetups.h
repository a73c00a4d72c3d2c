#pragma once

#include <gtest/gtest.h>

#include <string>

namespace harlo::testing {

// A flickermeter's set-up: its sampling rate, mains frequency and lamp's
// nominal voltage.
struct MeterSetup {
    double sampleRate;
    double mainsHz;
    double nominalVolts;
};

// A case's name, such as "10000Sps_50Hz_230V".
inline std::string sessionName(const ::testing::TestParamInfo<MeterSetup>& info)
{
    return std::to_string(static_cast<int>(info.param.sampleRate)) + "Sps_"
        + std::to_string(static_cast<int>(info.param.mainsHz)) + "Hz_"
        + std::to_string(static_cast<int>(info.param.nominalVolts)) + "V";
}

} // namespace harlo::testing
