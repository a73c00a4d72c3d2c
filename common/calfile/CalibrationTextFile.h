#pragma once

#include "CalibrationValues.h"

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace harlo {

class CalibrationFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The calibration text file: the one calibration that the calibration
// program hands to the main program and to the configuration editor. Ten
// lines, each ending in CR LF, in Windows-1252:
//   1      "serial","MM/DD/YYYY","h:mm:ss AM"
//   2-7    the 70 numbers of fields 4 to 73
//   8-10   the three texts of fields 74 to 76
struct CalibrationTextFile {
    // The first item as read: the card serial (hexadecimal digits, or decimal
    // digits for Exacq cards). In files whose first line does not begin with
    // a double quote the serial is an unquoted decimal number.
    std::string cardSerial;
    bool serialQuoted = true;
    std::string date;
    std::string time;
    CalibrationValues values;

    // Whether the reader takes only gains a test can measure with (see
    // gainFault), as the importers do, or any gains, as a simulated card's
    // own coding may have them.
    enum class GainCheck { MeasuredChannels, None };

    // Reads the items one after the other. Every number passes through single
    // precision, as the readers always took it, before it is converted to its
    // field's type (integers to the nearest, halves to even). Throws
    // CalibrationFileError, naming the line and the field, for a missing or
    // malformed item, a value that does not fit its field, a control byte
    // that no text file holds, or a gain that the check refuses.
    static CalibrationTextFile parse(std::string_view content, GainCheck gains = GainCheck::MeasuredChannels);

    // The file's text: what the calibration program writes.
    std::string format() const;
};

// The date and time texts of the file for a local clock time.
std::string calibrationDateText(const std::tm& local);
std::string calibrationTimeText(const std::tm& local);

// Creates or replaces the file (mode 0600, never through a link). Throws
// CalibrationFileError when it cannot be written.
void writeCalibrationTextFile(const std::filesystem::path& path, const CalibrationTextFile& file);

} // namespace harlo
