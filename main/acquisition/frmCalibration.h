#pragma once

#include "CalibrationSummary.h"

#include <QIcon>
#include <QLabel>
#include <QWidget>
#include <array>

namespace harlo {
namespace db {
class Database;
}

// The branding the calibration window follows: the OEM edition's serial
// label, and the OEM picture as the window's icon under the OEM brand.
struct CalibrationBranding {
    bool oemEdition = false;
    QString oemSerialLabel;
    QIcon oemIcon;
};

// "Calibration Data Summary": the current calibration, read only, in seven
// rows, or ten when the record was updated since. It has no buttons; the
// operator closes it with the window's close box.
class frmCalibration final : public QWidget {
    Q_OBJECT
public:
    explicit frmCalibration(QWidget* parent = nullptr);

    // The window's load: in replay-only mode (no calibration exists) a
    // message, and the design texts stay; otherwise the current calibration.
    void load(db::Database& testDb, bool replayOnly, const CalibrationBranding& branding = {});

    QLabel* label(int index) const { return lblLabels_[index]; }

    // Opens the window, not modal, as the menu item "Calibration Info" does;
    // it goes when the operator closes it.
    static frmCalibration* open(db::Database& testDb, bool replayOnly, const CalibrationBranding& branding = {},
                                QWidget* parent = nullptr);

private:
    void showSummary(const CalibrationSummary& summary);

    std::array<QLabel*, CalibrationSummary::LabelCount> lblLabels_ {};
};

} // namespace harlo
