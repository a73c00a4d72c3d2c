#pragma once

#include "CalibrationValues.h"

#include <QDate>
#include <QTime>
#include <cstdint>

namespace harlo {

// One record of table calibrate, fields 0 to 76: the calibration program's
// pending record, or the last one stored.
struct CalibrationRecord {
    int16_t number = 0;    // calibration_num
    int32_t pcCard = 0;    // the card serial
    QDate date;
    QTime time;
    CalibrationValues values; // fields 4 to 76
};

} // namespace harlo
