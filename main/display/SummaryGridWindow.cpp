/*
 * Builds a fixed-size window with grids that all read through one data control. Construction
 * points the control at the database file and picks the visible grids; the records come with
 * rec_name, which must be called before there are rows to see. Since every grid's model listens to
 * the same control, one refresh there updates them all, hidden ones included.
 */
#include "SummaryGridWindow.h"

#include "AppState.h"
#include "DatabaseError.h"
#include "ProgramInfo.h"
#include "Prompt.h"
#include "ScreenUnits.h"
#include "WindowLook.h"

#include <QHeaderView>
#include <QTableView>

namespace harlo {
namespace {

// Where every grid stands in its window (twips).
const QPoint GridPlace(90, 45);

void tell(const QString& text)
{
    Prompt::instance().message(QString::fromLatin1(ProgramInfo::Title), text, PromptButtons::Ok,
                               PromptIcon::Warning);
}

} // namespace

SummaryGridWindow::SummaryGridWindow(const AppState& state, const char* name, const char* recordSource,
                                     QSize clientTwips, const std::vector<Grid>& grids, QWidget* parent)
    : QWidget(parent, Qt::Window), recordSource_(QString::fromLatin1(recordSource))
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(Caption);
    setDesignFont(*this);
    setFixedSize(twipsToPixels(clientTwips.width()), twipsToPixels(clientTwips.height()));
    data_.setDatabase(state.TestDbPath, db::DatabaseKind::Test);
    const int category = state.setup.test_cat;
    for (const Grid& design : grids) {
        QTableView* grid = makeGrid(design);
        // Category 1 takes shownForCategory[1]; -1 or 3 lies outside the three entries and takes
        // shownAsDesigned.
        const bool known = category >= 0 && category < int(design.shownForCategory.size());
        grid->setVisible(known ? design.shownForCategory[std::size_t(category)] : design.shownAsDesigned);
        grids_.push_back(grid);
    }
    applyOemIcon(*this, state.defaults.HelpFileName);
}

QTableView* SummaryGridWindow::makeGrid(const Grid& design)
{
    auto* grid = new QTableView(this);
    grid->setObjectName(QString::fromLatin1(design.name));
    grid->setGeometry(fromTwips(QRect(GridPlace, design.twips)));
    // setModel takes no ownership, so the model gets the grid as its parent and is deleted with
    // it.
    grid->setModel(new SummaryGridModel(data_, design.columns, grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

void SummaryGridWindow::rec_name(const QString& source)
{
    // The check comes before any change, so a refused name leaves the present rows alone.
    if (source.compare(recordSource_, Qt::CaseInsensitive) != 0) {
        tell(QStringLiteral("The result summary of \"%1\" cannot show \"%2\".").arg(recordSource_, source));
        return;
    }
    data_.setRecordSource(recordSource_);
    try {
        data_.refresh();
    } catch (const db::DatabaseError& error) {
        tell(QStringLiteral("The records of \"%1\" cannot be read: %2").arg(recordSource_, error.text()));
    }
    // Runs after a failed read too, so the columns then still fit their captions.
    for (QTableView* grid : grids_)
        grid->resizeColumnsToContents();
}

} // namespace harlo
