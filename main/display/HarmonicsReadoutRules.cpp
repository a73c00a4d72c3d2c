/*
 * Supplies the shared rules of the readout lines: rounding through the displayed text, clock
 * times, the phase in view and the lowest Class D power from the database.
 */
#include "HarmonicsReadoutRules.h"

#include "Database.h"
#include "DatabaseError.h"
#include "LimitFields.h"
#include "NumberText.h"
#include "Recordset.h"
#include "RunHost.h"
#include "Schema.h"

namespace harlo::readout {

double roundedWatts(float kilowatts)
{
    // Rounding through text makes the comparison match what is read: 0.0049996 kW gives 5.000 W,
    // which is not below a bound of 5.
    const float watts = kilowatts * 1000.0f;
    return parseNumber(formatNumber(watts, "0.000")).value_or(watts);
}

bool levelOver(float percent) { return parseNumber(formatNumber(percent, "0.0")).value_or(percent) > 100.0; }

std::string clockTime(int16_t hour, int16_t minute, int16_t second)
{
    return formatNumber(double(hour), "#0") + ":" + formatNumber(double(minute), "00") + ":" +
           formatNumber(double(second), "00");
}

std::string clockTime(const time_hms& time) { return clockTime(time.hour, time.minute, time.second); }

bool iecWindow(const setup_struct& setup) { return setup.window_cycles == 10 || setup.window_cycles == 12; }

ShownPhase shownPhase(const TestWindowModel& form)
{
    // A hidden selector or an index such as -1 gives index 0 and no prefix, so per-phase arrays
    // stay in range.
    if (!form.cmbPhase.Visible)
        return {};
    const int index = form.cmbPhase.ListIndex;
    if (index < 0 || index > 2)
        return {};
    return {index, std::string("Phase ") + char('A' + index) + ":"};
}

float classDMinPower(db::Database* testDb, RunHost& host)
{
    // A closed database and an empty table throw into the catch below, so each ends in one note
    // and 0 W; other exception types reach the caller.
    try {
        if (!testDb)
            throw db::DatabaseError(db::DatabaseError::Kind::Open, QStringLiteral("The test database is not open."));
        db::Recordset table(*testDb, db::Source::StandardLimits);
        if (table.recordCount() == 0)
            throw db::DatabaseError(db::DatabaseError::Kind::NoCurrentRecord,
                                    QStringLiteral("Table standard_limits holds no record."));
        table.moveLast();
        return table.single(db::limits::field::ClassDMinPower);
    } catch (const db::DatabaseError& error) {
        host.addMonitorLine("The minimum Class D power cannot be read, 0 W is used: " + error.text().toStdString());
        return 0.0f;
    }
}

} // namespace harlo::readout
