#pragma once

#include "harlo_zarnl.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace harlo {

namespace db {
class Recordset;
}

// Table Setup of the test database: one record per stored setup, appended
// when a test starts, numbered 1, 2, 3 … in setup_num.
namespace SetupTable {

// The values that storing a setup writes, by column name in the table's
// order, setup_num left out. The texts keep their full blank-padded width.
// ratedPower is written only for a harmonics setup with the rated power or
// the VSD option, Power_A only for a harmonics setup with the air
// conditioner option and neither of those.
std::vector<std::pair<QString, QVariant>> columnsFor(const setup_struct& setup, int16_t D_VSD_Fixed,
                                                     int16_t Air_Conditioner);

// True when the current record holds exactly these values: numbers by value,
// texts with their blanks and case.
bool holds(const db::Recordset& record, const std::vector<std::pair<QString, QVariant>>& columns);

// A stored setup as the setup loading takes it from the current record.
struct StoredSetup {
    int16_t test_cat, test_class, C_Fixed, D_Fixed, CD_Fixed, D_VSD_Fixed, JPNLT2535W, Air_Conditioner;
    std::optional<float> ratedPower, Power_A;
    int16_t InterH, other_cycle, freq, voltage;
    float other_voltage;
    int16_t Limit_Type, load_type;
    int16_t Wait_Time, Interface_method, FrontCntrl, save_code, limit_table, Fix_option, cur_chan, ph_correct,
        fixed_dura;
    float filter_time;
    int16_t Test_Params;
    QString d_EUT, d_testby, d_comment, d_customer;
    int16_t d_margin;
    float d_duration;
};

// Throws db::DatabaseError when a field that the loading needs is empty or
// does not fit.
StoredSetup read(const db::Recordset& record);

} // namespace SetupTable
} // namespace harlo
