/*
 * Reads and writes the settings kept in the last record of a limits table. Each access opens its
 * own recordset and moves to that record before it touches a field. The general values come from
 * the standard table, while the dmax pair picks its table by number. Errors travel as
 * DatabaseError, and only readMiscLimitsOrTell() turns them into a message.
 */
#include "MiscLimits.h"

#include "Database.h"
#include "DatabaseError.h"
#include "LimitFields.h"
#include "Prompt.h"
#include "Recordset.h"
#include "Schema.h"

namespace harlo {

namespace lf = db::limits::field;

namespace {

void moveToMiscRecord(db::Recordset& table)
{
    // Checked before the move, so that an empty table is reported by its name.
    if (table.recordCount() == 0)
        throw db::DatabaseError(db::DatabaseError::Kind::NoCurrentRecord,
                                QStringLiteral("Table %1 holds no record.").arg(table.definition().name));
    table.moveLast();
}

db::Source chosenTable(int16_t limitTable)
{
    // A number without a table gives an empty optional; 3, for example, ends in the error below,
    // which quotes it.
    if (const std::optional<db::Source> table = db::limitsTable(limitTable))
        return *table;
    throw db::DatabaseError(db::DatabaseError::Kind::UnknownSource,
                            QStringLiteral("The setup names limits table %1; only 0 (standard_limits), "
                                           "1 (new_limits) and 2 (customer_limits) exist.")
                                .arg(limitTable));
}

} // namespace

MiscLimits readMiscLimits(db::Database& database)
{
    db::Recordset table(database, db::Source::StandardLimits);
    moveToMiscRecord(table);
    MiscLimits misc;
    misc.classDMinPower = table.single(lf::ClassDMinPower);
    misc.classDMaxPower = table.single(lf::ClassDMaxPower);
    misc.voltageCompensation = table.int16(lf::VoltageCompensation);
    misc.inrushThreshold = table.single(lf::InrushThresholdCurrent);
    misc.compensationR = table.single(lf::VennicR);
    misc.compensationL = table.single(lf::VennicL);
    misc.dtTime = table.single(lf::DtTime);
    misc.distortionPercent = table.single(lf::DistortionPercent);
    return misc;
}

std::optional<MiscLimits> readMiscLimitsOrTell(db::Database* database, const std::string& title)
{
    try {
        // Thrown inside the try, so a missing database reaches the operator through the same
        // handler as a failed read.
        if (!database)
            throw db::DatabaseError(db::DatabaseError::Kind::Open, QStringLiteral("The test database is not open."));
        return readMiscLimits(*database);
    } catch (const db::DatabaseError& error) {
        Prompt::instance().message(QString::fromStdString(title),
                                   QStringLiteral("The limits table cannot be read: %1").arg(error.text()),
                                   PromptButtons::Ok, PromptIcon::Warning);
        return std::nullopt;
    }
}

float readDmaxLimit(db::Database& database, int16_t limitTable)
{
    db::Recordset table(database, chosenTable(limitTable));
    moveToMiscRecord(table);
    return table.single(lf::DmaxLimit);
}

void writeDmaxLimit(db::Database& database, int16_t limitTable, float percent)
{
    db::Recordset table(database, chosenTable(limitTable));
    moveToMiscRecord(table);
    // The edit applies to the record moved to above, and the new value is handed over before
    // update() completes it. An exception on the way leaves the function before update().
    table.edit();
    table.setValue(lf::DmaxLimit, percent);
    table.update();
}

} // namespace harlo
