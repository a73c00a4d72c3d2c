/*
 * Moves calibration records between CalibrationRecord and the calibrate table, and lists the
 * equipment. Each call opens its own Recordset on the shared database, so no table position
 * survives between calls. What does survive is the bookmark in stored_, which decides whether
 * store() appends a record or rewrites the one it wrote before.
 */
#include "CalibrationStore.h"

#include "CalibrationFields.h"
#include "CalibrationValueFields.h"
#include "Recordset.h"

namespace harlo {
namespace {

namespace cf = db::calibration_field;

// Reads the record the table stands on, so the caller must position it first.
CalibrationRecord readRecord(const db::Recordset& table)
{
    CalibrationRecord record;
    record.number = table.int16(cf::CalibrationNum);
    record.pcCard = table.int32(cf::PcCard);
    record.date = table.value(cf::Date).toDate();
    record.time = table.value(cf::Time).toTime();
    CalibrationValues& v = record.values;
    // Four runs of consecutive fields are read in step: channel 2 takes the third field of each
    // run.
    for (int channel = 0; channel < cf::Channels; ++channel) {
        v.chanScale[channel] = table.single(cf::ChanScale + channel);
        v.chanOffset[channel] = table.int16(cf::ChanOffset + channel);
        v.chanCoef[channel] = table.single(cf::ChanCoef + channel);
        v.impPair[channel] = table.single(cf::ImpPair + channel);
    }
    for (int slot = 0; slot < 3; ++slot)
        v.maxRange[slot] = table.single(cf::MaxRange + slot);
    v.baseFreq = table.int32(cf::BaseFreq);
    v.systemCode = table.int16(cf::SystemCode);
    v.externalCT = table.int16(cf::ExternalCT);
    v.varrowSerial = table.text(cf::VarrowSerial).toStdString();
    v.sourceSerial = table.text(cf::SourceSerial).toStdString();
    v.calBy = table.text(cf::CalBy).toStdString();
    return record;
}

// Only fills fields: the caller opens the record with edit() or addNew() before and calls update()
// after.
void writeRecord(db::Recordset& table, const CalibrationRecord& record)
{
    table.setValue(cf::CalibrationNum, record.number);
    table.setValue(cf::PcCard, record.pcCard);
    // A record never dated (the nominal record of a new database) stays so.
    table.setValue(cf::Date, record.date.isValid() ? QVariant(record.date) : QVariant());
    table.setValue(cf::Time, record.time.isValid() ? QVariant(record.time) : QVariant());
    setCalibrationValueFields(table, record.values);
}

} // namespace

CalibrationStore::CalibrationStore(const std::filesystem::path& file)
    : database_(file, db::DatabaseKind::Calibration)
{
}

int CalibrationStore::recordCount() { return db::Recordset(database_, db::Source::Calibrate).recordCount(); }

std::optional<CalibrationRecord> CalibrationStore::last()
{
    db::Recordset table(database_, db::Source::Calibrate);
    // Checked before moveLast(), as an empty table has no last record to read.
    if (table.recordCount() == 0)
        return std::nullopt;
    table.moveLast();
    return readRecord(table);
}

void CalibrationStore::store(const CalibrationRecord& record)
{
    db::Transaction transaction(database_);
    db::Recordset table(database_, db::Source::Calibrate);
    // The find also moves the table to the record that edit() then changes. If the bookmark is no
    // longer found, the record is appended as on a first store.
    if (stored_ && table.findBookmark(*stored_)) {
        table.edit();
    } else {
        table.addNew();
    }
    writeRecord(table, record);
    table.update();
    transaction.commit();
    // Set only after the commit: if a step before it throws, stored_ keeps its earlier value and
    // never points to an uncommitted record.
    stored_ = table.bookmark();
}

std::vector<std::array<QString, 4>> CalibrationStore::equipment()
{
    db::Recordset list(database_, db::Source::EquipmentList);
    std::vector<std::array<QString, 4>> rows;
    // Rows are read by index, without moving the recordset; an empty list gives an empty vector.
    for (int row = 0; row < list.recordCount(); ++row)
        rows.push_back({list.valueAt(row, 0).toString(), list.valueAt(row, 1).toString(),
                        list.valueAt(row, 2).toString(), list.valueAt(row, 3).toString()});
    return rows;
}

} // namespace harlo
