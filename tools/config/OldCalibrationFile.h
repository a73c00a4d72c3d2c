#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

    // Throws CalibrationFileError for fewer than 23 numbers, fewer than four
    // text lines or a first text line shorter than its prefix, and, naming
    // the line, the item and its field, for an item that is no number, not a
    // finite one, or gives its field a value the field cannot take.
    static OldCalibrationFile parse(std::string_view content);

    // The impedance set-up of the new system: the old codes 2 and 1 swap;
    // the field takes any other value as it is.
    float systemCode() const;
    // Gains of the second and third phase that sum to exactly 8 mean that
    // only the first phase was calibrated.
    bool singlePhase() const;
    // Item 9: 0 for the European reference impedance, else the Japanese.
    bool japanese() const { return items[9] != 0.0f; }
    float resistance() const { return items[5]; } // mOhm
    float inductance() const { return items[6]; } // uH
    // The R field of the pair that the file's one impedance stands for; the
    // L field follows it.
    int resistanceField() const;
    // The sensitivity coefficient of a channel: the field's default scaled
    // by the channel's gain.
    float coefficient(int channel) const;

private:
    // Reads an item in its field's terms; refuses it naming its line.
    void readItem(int item, std::string_view text, int line);
    // The Calibration field that an item sets, and the value it sets.
    std::optional<int> fieldOf(int item) const;
    float fieldValue(int item) const;
};

} // namespace harlo
