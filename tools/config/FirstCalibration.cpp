/*
 * Makes a calibration record from one of two files. Both loaders clear the refusal, read the file
 * before they write to the database, and turn a file or database error into 0 with a reason; only
 * a lock is thrown on. The import writes a single record, while the conversion also writes the
 * header lines and so needs a transaction. ConfigMain uses the results 0, 1 and 2 as indices of
 * its questions, so they must keep their meaning.
 */
#include "FirstCalibration.h"

#include "CalibrationFields.h"
#include "CalibrationImportFile.h"
#include "Database.h"
#include "DatabaseError.h"
#include "OldCalibrationFile.h"
#include "Recordset.h"
#include "SystemFile.h"

namespace harlo {
namespace {

namespace cf = db::calibration_field;

const QString NotTracked = QStringLiteral("Not Tracked");
constexpr int OldBaseFreq = 16000000;
constexpr int OldChannels = 12;

void addConverted(db::Database& database, const OldCalibrationFile& file, const QString& programName,
                  const QDateTime& now)
{
    db::Recordset calibration(database, db::Source::Calibration);
    // One more than the records present, which gives 1 for an empty table.
    const int number = calibration.recordCount() + 1;
    calibration.addNew();
    calibration.setValue(cf::CalibrationNum, number);
    // The card field is a number, so it takes -1, which CalibrationEditor shows as "Not Tracked";
    // the serial fields below take the text itself.
    calibration.setValue(cf::PcCard, -1);
    calibration.setValue(cf::Date, QString::fromStdString(file.dateText));
    calibration.setValue(cf::Time, QString::fromStdString(file.timeText));
    for (int channel = 0; channel < OldChannels; ++channel) {
        calibration.setValue(cf::ChanOffset + channel, 0);
        calibration.setValue(cf::ChanCoef + channel, file.coefficient(channel));
    }
    calibration.setValue(cf::BaseFreq, OldBaseFreq);
    calibration.setValue(cf::SystemCode, file.systemCode());
    // The parsed file decides which impedance field is meant. The inductance goes into the next
    // ordinal, which relies on each pair lying as R and then L.
    calibration.setValue(file.resistanceField(), file.resistance());
    calibration.setValue(file.resistanceField() + 1, file.inductance());
    calibration.setValue(cf::ExternalCT, 0);
    calibration.setValue(cf::VarrowSerial, NotTracked);
    calibration.setValue(cf::SourceSerial, NotTracked);
    // Without a name in the file the field is left unset instead of being given an empty text.
    if (!file.person.empty())
        calibration.setValue(cf::CalBy, QString::fromStdString(file.person));
    calibration.setValue(cf::UpdateBy, programName);
    calibration.setValue(cf::UpdateDate, now.date());
    calibration.setValue(cf::UpdateTime, now.time());
    calibration.update();
}

// The reports read the header lines of the last record.
void setHeaderLines(db::Database& database, const OldCalibrationFile& file)
{
    db::Recordset headers(database, db::Source::HeaderFooter);
    // An empty table has no last record to move to, so one is added; otherwise the last one is
    // edited and its first two fields are overwritten.
    if (headers.recordCount() == 0) {
        headers.addNew();
    } else {
        headers.moveLast();
        headers.edit();
    }
    headers.setValue(0, QString::fromStdString(file.header1));
    headers.setValue(1, QString::fromStdString(file.header2));
    headers.update();
}

} // namespace

int FirstCalibration::LoadCalibrationTextFile(db::Database& database, const std::filesystem::path& importFile,
                                              QString& refusal)
{
    refusal.clear();
    const std::filesystem::path source = CalibrationImportFile::source(importFile);
    // A missing file returns with the refusal still empty, so the caller passes on to the old file
    // without a warning.
    if (!nameTaken(source))
        return 0;
    try {
        // Read before a record is begun, so a faulty file leaves the table untouched.
        const CalibrationImportFile file = CalibrationImportFile::read(source, false);
        db::Recordset calibration(database, db::Source::Calibration);
        calibration.addNew();
        // The number is fixed at 1, so the caller must have found the table empty, as ConfigMain
        // does.
        calibration.setValue(cf::CalibrationNum, 1);
        file.setFields(calibration);
        calibration.update();
        return 1;
    } catch (const CalibrationFileError& error) {
        refusal = QString::fromStdString(error.what());
    } catch (const db::DatabaseError& error) {
        // A lock says nothing about the file. Returning 0 for it would make the caller try the
        // next file and report that no calibration was found.
        if (error.isLocked())
            throw;
        refusal = error.text();
    }
    return 0;
}

int FirstCalibration::ConvertOldCalibration(db::Database& database, const std::filesystem::path& file,
                                            const QString& programName, const QDateTime& now, QString& refusal)
{
    refusal.clear();
    try {
        std::string unread;
        const std::optional<std::string> content = readOwnedSystemFile(file, unread);
        if (!content) {
            refusal = QString::fromStdString(unread);
            return 0;
        }
        // Parsed before the transaction opens, so a fault in the file never starts a write.
        const OldCalibrationFile old = OldCalibrationFile::parse(*content);
        db::Transaction transaction(database);
        addConverted(database, old, programName, now);
        setHeaderLines(database, old);
        // An exception before this point, such as one from setHeaderLines, takes the new
        // calibration record back as well.
        transaction.commit();
        return 2;
    } catch (const CalibrationFileError& error) {
        refusal = QString::fromStdString(error.what());
    } catch (const db::DatabaseError& error) {
        if (error.isLocked())
            throw;
        refusal = error.text();
    }
    return 0;
}

} // namespace harlo
