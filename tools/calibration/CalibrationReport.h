#pragma once

#include "CalibrationRecord.h"

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace harlo {

// What calibrate.log tells of one accepted calibration: the record stored,
// the texts of the calibration text file's header, the card, the window's
// captions and boxes, the grid and the equipment list.
struct CalibrationReportInput {
    CalibrationRecord record;
    std::string fileDate;
    std::string fileTime;
    int32_t cardCode = 0;
    int32_t cardSerial = 0;
    QString serialCaption;   // Label4
    QString systemCaption;   // fraHARLO
    QString impedanceCaption; // the optImp option of System_code
    bool internalCt = true;
    QString scaleText;       // txtScale
    std::array<QString, 12> values;  // the grid's Value column
    std::array<QString, 12> factors; // the grid's Factor column
    std::vector<std::array<QString, 4>> equipment;
};

// The card's name in the report, blanks at the end as the report has always
// had them.
std::string cardName(int32_t cardCode);

// The report's bytes (Windows-1252, CR LF).
std::string calibrationReport(const CalibrationReportInput& input);

} // namespace harlo
