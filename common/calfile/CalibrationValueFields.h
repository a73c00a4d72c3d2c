#pragma once

#include "CalibrationValues.h"

namespace harlo {
namespace db {
class Recordset;
}

// Sets the measured values of a calibration record (fields 4 to 76): the
// calibration program and the importers store them alike.
void setCalibrationValueFields(db::Recordset& record, const CalibrationValues& values);

} // namespace harlo
