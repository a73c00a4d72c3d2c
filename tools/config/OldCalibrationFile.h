#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace harlo {

// The calibration file of the old system (cal3c.dat): 23 numbers, separated
// by commas or line ends, then four text lines: the person after an
// 11-character prefix, the date (first 12 characters) and time (last 8
// characters) of the calibration, and the two report header lines.
struct OldCalibrationFile {
    static constexpr int ItemCount = 23;
    static constexpr int FirstGain = 11; // items 11 to 22: gains of channels 0 to 11

    std::array<float, ItemCount> items {};
    std::string person;
    std::string dateText;
    std::string timeText;
    std::string header1;
    std::string header2;

    // Throws CalibrationFileError for fewer than 23 numbers, an item that is
    // no number, fewer than four text lines or a first text line shorter
    // than its prefix.
    static OldCalibrationFile parse(std::string_view content);

    // The impedance set-up of the new system: the old codes 2 and 1 swap;
    // the field takes any other value as it is.
    float systemCode() const;
    // Gains of the second and third phase that sum to exactly 8 mean that
    // only the first phase was calibrated.
    bool singlePhase() const;
    // Item 9: 0 for the European reference impedance, else the Japanese.
    bool japanese() const { return items[9] != 0.0f; }
    float gain(int channel) const { return items[FirstGain + channel]; }
    float resistance() const { return items[5]; }  // mOhm
    float inductance() const { return items[6]; }  // uH
};

} // namespace harlo
