#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace harlo {

// One calibration as the calibration text file carries it: fields 4 to 76 of
// the Calibration record, in field order. Channel n is the voltage of phase
// n / 4 + 1 when n % 4 is 0, else one of its three current ranges.
struct CalibrationValues {
    std::array<float, 16> chanScale {};   // fields 4-19
    std::array<int16_t, 16> chanOffset {}; // fields 20-35
    std::array<float, 16> chanCoef {};    // fields 36-51
    std::array<float, 3> maxRange {};     // fields 52-54
    int32_t baseFreq = 0;                 // field 55, Hz
    int16_t systemCode = 0;               // field 56
    std::array<float, 16> impPair {};     // fields 57-72
    int16_t externalCT = 0;               // field 73
    std::string varrowSerial;             // field 74
    std::string sourceSerial;             // field 75
    std::string calBy;                    // field 76

    // How many numbers the file holds (fields 4 to 73).
    static constexpr int NumberCount = 70;

    bool operator==(const CalibrationValues&) const = default;
};

} // namespace harlo
