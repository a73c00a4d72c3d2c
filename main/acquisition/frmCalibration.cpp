/*
 * Shows a calibration summary as a grid of captions and values in a window of fixed size. The
 * constructor creates the labels once and fills them from a default summary; load then replaces
 * the texts with the current calibration from the test database, unless the program only replays.
 * open constructs, loads and shows the window in that order.
 */
#include "frmCalibration.h"

#include "Prompt.h"
#include "ScreenUnits.h"

#include <QGridLayout>

namespace harlo {
namespace {

// Rows from top to bottom: caption label and value label of each.
constexpr std::array<std::pair<int, int>, 10> Rows = {{
    {1, 0}, {5, 11}, {6, 12}, {4, 10}, {2, 8}, {3, 9}, {7, 13}, {19, 16}, {18, 15}, {17, 14},
}};
constexpr int WidthTwips = 6600;

} // namespace

frmCalibration::frmCalibration(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmCalibration"));
    // Qt deletes the window once it is closed, so a pointer returned by open must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    for (int index = 0; index < CalibrationSummary::LabelCount; ++index) {
        lblLabels_[index] = new QLabel(this);
        lblLabels_[index]->setObjectName(QStringLiteral("lblLabels_%1").arg(index));
    }
    for (std::size_t row = 0; row < Rows.size(); ++row) {
        grid->addWidget(lblLabels_[Rows[row].first], int(row), 0, Qt::AlignRight);
        grid->addWidget(lblLabels_[Rows[row].second], int(row), 1, Qt::AlignLeft);
    }
    // The empty row below the last takes the spare height and keeps the rows together at the top.
    grid->setRowStretch(int(Rows.size()), 1);
    showSummary(CalibrationSummary());
}

void frmCalibration::showSummary(const CalibrationSummary& summary)
{
    setWindowTitle(summary.caption);
    for (int index = 0; index < CalibrationSummary::LabelCount; ++index)
        lblLabels_[index]->setText(summary.labels[index]);
    // Rows 8 to 10 lie below the short height.
    const bool full = summary.heightTwips == CalibrationSummary::FullHeightTwips;
    // Rows count from 0, so 7 is the eighth row, the pair 19 and 16.
    for (std::size_t row = 7; row < Rows.size(); ++row) {
        lblLabels_[Rows[row].first]->setVisible(full);
        lblLabels_[Rows[row].second]->setVisible(full);
    }
    setFixedSize(twipsToPixels(WidthTwips), twipsToPixels(summary.heightTwips));
}

void frmCalibration::load(db::Database& testDb, bool replayOnly, const CalibrationBranding& branding)
{
    if (replayOnly) {
        Prompt::instance().message(QStringLiteral("Calibration Data Missing"),
                                   QStringLiteral("No calibration data exists!"));
        // The default texts from the constructor stay and the icon is not set; open still shows
        // the window.
        return;
    }
    showSummary(CalibrationSummary::current(testDb, branding.oemEdition, branding.oemSerialLabel));
    if (!branding.oemIcon.isNull())
        setWindowIcon(branding.oemIcon);
}

frmCalibration* frmCalibration::open(db::Database& testDb, bool replayOnly, const CalibrationBranding& branding,
                                     QWidget* parent)
{
    auto* window = new frmCalibration(parent);
    window->load(testDb, replayOnly, branding);
    window->show();
    return window;
}

} // namespace harlo
