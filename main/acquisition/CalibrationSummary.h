#pragma once

#include <QString>
#include <array>

namespace harlo {
namespace db {
class Database;
}

// What the calibration record window shows of the current calibration (the
// last record of table Calibration): the label texts by index of lblLabels,
// the window's caption and its height.
struct CalibrationSummary {
    static constexpr int LabelCount = 20;
    static constexpr int ShortHeightTwips = 3600; // seven rows
    static constexpr int FullHeightTwips = 5000;  // ten rows, with the last update

    QString caption = QStringLiteral("Calibration Data Summary");
    std::array<QString, LabelCount> labels;
    int heightTwips = FullHeightTwips;

    // The design texts: the captions of the rows, no values.
    CalibrationSummary();

    // The current calibration; in the OEM edition the coupling network's
    // serial label is the OEM's text. Throws DatabaseError when the table
    // cannot be read.
    static CalibrationSummary current(db::Database& testDb, bool oemEdition = false, const QString& oemSerialLabel = {});
};

} // namespace harlo
