#pragma once

#include "CalibrationRecord.h"
#include "Database.h"

#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace harlo {

// The calibration program's own database, calibrate.db: the last calibrate
// record, where Accept stores the pending record, and the equipment list.
// A missing file is created with its one nominal record. Throws
// db::DatabaseError.
class CalibrationStore {
public:
    explicit CalibrationStore(const std::filesystem::path& file);

    const std::filesystem::path& file() const { return database_.file(); }

    int recordCount();
    // Nothing when the table is empty.
    std::optional<CalibrationRecord> last();
    // The first store of a run appends the record, in one transaction; a
    // later one in the same run rewrites that record.
    void store(const CalibrationRecord& record);

    // Fields 0 to 3 of each record of Equipment list, first to last, as texts.
    std::vector<std::array<QString, 4>> equipment();

private:
    db::Database database_;
    std::optional<qint64> stored_; // bookmark of the record this run stored
};

} // namespace harlo
