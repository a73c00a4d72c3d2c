/*
 * Builds the equipment dialog around one table grid. Rows flow from a data control on the
 * calibration database, through a proxy that replaces the column headings, into the grid. Errors
 * while reading and writes refused later both end as prompt messages titled like the window. The
 * button at the bottom accepts the dialog.
 */
#include "Equipment.h"

#include "ColumnCaptions.h"
#include "DataControl.h"
#include "DatabaseError.h"
#include "Prompt.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace harlo {

Equipment::Equipment(const std::filesystem::path& calibrationDatabase, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Equipment"));
    setWindowTitle(QStringLiteral("Equipment Used"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please make modifications to the items below if necessary"), this));
    auto* frame = new QGroupBox(QStringLiteral("Equipment and instruments used for this calibration"), this);
    auto* frameLayout = new QVBoxLayout(frame);

    Data1_ = new db::DataControl(this);
    Data1_->setDatabase(calibrationDatabase, db::DatabaseKind::Calibration);
    Data1_->setRecordSource(QStringLiteral("Equipment list"));
    // A failed read is reported and construction goes on, so the dialog still opens and can be
    // continued.
    try {
        Data1_->refresh();
    } catch (const db::DatabaseError& error) {
        Prompt::instance().message(windowTitle(), error.text());
    }
    // Refused writes arrive as a signal rather than an exception, so they need this second route
    // to the prompt.
    connect(Data1_, &db::DataControl::writeRefused, this,
            [this](const QString& text) { Prompt::instance().message(windowTitle(), text); });
    // Captions are matched by position, so they must follow the column order of the record source.
    auto* columns = new ColumnCaptions({QStringLiteral("Item #"), QStringLiteral("Item name"),
                                        QStringLiteral("Calibration date"), QStringLiteral("Purpose")},
                                       this);
    columns->setSourceModel(Data1_);
    DBGrid1_ = new QTableView(frame);
    DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1_->setModel(columns);
    DBGrid1_->horizontalHeader()->setStretchLastSection(true);
    DBGrid1_->setMinimumSize(560, 200);
    frameLayout->addWidget(DBGrid1_);
    layout->addWidget(frame);

    auto* ok = new QPushButton(QStringLiteral("Continue"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

Equipment::~Equipment() = default;

} // namespace harlo
