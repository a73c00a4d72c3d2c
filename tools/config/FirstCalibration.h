#pragma once

#include <QDateTime>
#include <QString>
#include <filesystem>

namespace harlo {
namespace db {
class Database;
}

// The first record of table Calibration, made when the table is empty: from
// the calibration text file, as the main program imports it, or else from the
// old system's calibration file.
class FirstCalibration {
public:
    // 1 when the calibration text file the importers read
    // (CalibrationImportFile::source(importFile)) became record 1; 0 on any failure,
    // with nothing stored, and `refusal` saying why when the file is there
    // but is not taken. A database that another program holds locked is no
    // refusal of the file: its DatabaseError is thrown.
    static int LoadCalibrationTextFile(db::Database& database, const std::filesystem::path& importFile,
                                       QString& refusal);

    // 2 when the old-format file became a new record and its header lines
    // went into the last header_footer record (a new one when there is none),
    // both in one transaction; 0 on any failure, with neither table changed,
    // and `refusal` saying why when the file is there but is not taken (a
    // locked database throws, as above). The record names `programName` and
    // `now` as its last update.
    static int ConvertOldCalibration(db::Database& database, const std::filesystem::path& file,
                                     const QString& programName, const QDateTime& now, QString& refusal);
};

} // namespace harlo
