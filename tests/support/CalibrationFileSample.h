#pragma once

#include "CalibrationTextFile.h"

#include <cstdint>
#include <string>

namespace harlo::testing {

// A calibration text file as the calibration program writes one, for the
// importers' tests: every channel with values of its own.
inline CalibrationTextFile calibrationFileSample(const std::string& serial, const std::string& time = "1:05:09 PM")
{
    CalibrationTextFile file;
    file.cardSerial = serial;
    file.date = "03/07/2024";
    file.time = time;
    for (int n = 0; n < 16; ++n) {
        file.values.chanScale[n] = 100.0f + n;
        file.values.chanOffset[n] = static_cast<int16_t>(n - 8);
        file.values.chanCoef[n] = 1.5e-4f;
        file.values.impPair[n] = 0.5f * n;
    }
    file.values.maxRange = {32000.0f, 16000.0f, 8000.0f};
    file.values.baseFreq = 16000000;
    file.values.systemCode = 2;
    file.values.externalCT = 1;
    file.values.varrowSerial = "PACU-42";
    file.values.sourceSerial = "SRC-7";
    file.values.calBy = "J. Doe";
    return file;
}

} // namespace harlo::testing
