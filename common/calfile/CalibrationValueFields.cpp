/*
 * Copies a set of calibration values into a record by field number, the first field of a group
 * plus the index within it. It sets fields and nothing more: putting the record into an adding or
 * editing state beforehand is the caller's part.
 */
#include "CalibrationValueFields.h"

#include "CalibrationFields.h"
#include "Recordset.h"

namespace harlo {

namespace cf = db::calibration_field;

void setCalibrationValueFields(db::Recordset& record, const CalibrationValues& values)
{
    // One loop serves four groups because all have 16 entries; index 2 goes to fields 6, 22, 38
    // and 59.
    for (int channel = 0; channel < cf::Channels; ++channel) {
        record.setValue(cf::ChanScale + channel, values.chanScale[channel]);
        record.setValue(cf::ChanOffset + channel, values.chanOffset[channel]);
        record.setValue(cf::ChanCoef + channel, values.chanCoef[channel]);
        record.setValue(cf::ImpPair + channel, values.impPair[channel]);
    }
    for (int slot = 0; slot < 3; ++slot)
        record.setValue(cf::MaxRange + slot, values.maxRange[slot]);
    record.setValue(cf::BaseFreq, values.baseFreq);
    record.setValue(cf::SystemCode, values.systemCode);
    record.setValue(cf::ExternalCT, values.externalCT);
    record.setValue(cf::VarrowSerial, QString::fromStdString(values.varrowSerial));
    record.setValue(cf::SourceSerial, QString::fromStdString(values.sourceSerial));
    record.setValue(cf::CalBy, QString::fromStdString(values.calBy));
}

} // namespace harlo
