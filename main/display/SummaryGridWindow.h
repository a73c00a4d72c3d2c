#pragma once

#include "DataControl.h"
#include "SummaryGridModel.h"

#include <QSize>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

class QTableView;

namespace harlo {

struct AppState;

// A result summary window: the records of one record source of the test
// database in read-only grids, captioned "Result Summary". The setup's test
// category, read at load, chooses the grid shown. rec_name reads the records
// anew; the window shows them as they were then, a later test changes
// nothing. Not modal.
class SummaryGridWindow : public QWidget {
public:
    static constexpr const char* Caption = "Result Summary";

    // A grid of the design: its name, size (twips) and columns, and whether
    // it is shown for each test category (0 steady-state harmonics, 1
    // harmonics, 2 flicker); any other category leaves it as designed.
    struct Grid {
        const char* name;
        QSize twips;
        std::vector<GridColumn> columns;
        std::array<bool, 3> shownForCategory;
        bool shownAsDesigned;
    };

    // Sets the record source and reads its records. Only the window's own
    // record source is taken; any other name is refused with a message and
    // changes nothing. Records that cannot be read leave the grids empty,
    // and a message names the source and the reason.
    void rec_name(const QString& source);

    const QString& recordSource() const { return recordSource_; }
    QTableView* grid(std::size_t index) const { return grids_.at(index); }
    std::size_t gridCount() const { return grids_.size(); }
    const db::DataControl& DataCntrl() const { return data_; }

protected:
    // Loads the window: the data control on the test database of state, the
    // grids shown by the setup's test category, the OEM icon.
    SummaryGridWindow(const AppState& state, const char* name, const char* recordSource, QSize clientTwips,
                      const std::vector<Grid>& grids, QWidget* parent);

private:
    QTableView* makeGrid(const Grid& design);

    const QString recordSource_;
    db::DataControl data_;
    std::vector<QTableView*> grids_;
};

} // namespace harlo
