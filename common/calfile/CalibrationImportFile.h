#pragma once

#include "CalibrationTextFile.h"

#include <QVariant>
#include <cstdint>
#include <filesystem>
#include <string>

namespace harlo {
namespace db {
class Recordset;
}

// The calibration text file as the importers store it: the main program at
// its start and the configuration editor when the test database holds no
// calibration. Both store the same record from the same file, so that
// neither takes the other's record for a different calibration.
struct CalibrationImportFile {
    int32_t cardNumber = 0;
    // The serial as the file gives it, for the operator's messages.
    std::string serialAsRead;
    QVariant date; // as field Date takes it
    QVariant time; // as field Time takes it
    CalibrationTextFile text;

    // The file to read: the importers' name when anything is there (a link
    // or another thing that is not read is refused under that name, never
    // passed over for the other file), else the name the calibration program
    // writes, in the same folder.
    static std::filesystem::path source(const std::filesystem::path& importFile);

    // Reads a file of this user (or root) only: it changes every
    // measurement. The card number is the quoted serial in hexadecimal, or
    // an unquoted serial in decimal; for an Exacq card a serial without any
    // digit stands for card 0. Throws CalibrationFileError, saying why (and
    // on which line), for a file that cannot be read or is malformed, a gain
    // no test can measure with, or a serial that is no card number, and
    // db::DatabaseError for a date or time that its field refuses.
    static CalibrationImportFile read(const std::filesystem::path& file, bool exacqCard);

    // True when the record holds this calibration: the same card, date and
    // time.
    bool isStoredIn(const db::Recordset& record) const;
    // Sets fields 1 to 76 of a record being added or edited.
    void setFields(db::Recordset& record) const;
};

} // namespace harlo
