#pragma once

#include <QDialog>

class QTableView;

namespace harlo {

class FormBinding;
class TestListModel;

// The test list: the grid of every test and the two buttons of its model.
class frmTestList final : public QDialog {
    Q_OBJECT
public:
    explicit frmTestList(TestListModel& model, QWidget* parent = nullptr);
    ~frmTestList() override;

    void detach();
    QTableView* grid() const { return grid_; }

private:
    TestListModel* model_;
    FormBinding* binding_;
    QTableView* grid_;
};

} // namespace harlo
