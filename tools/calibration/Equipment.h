#pragma once

#include <QDialog>
#include <filesystem>

class QTableView;

namespace harlo {

namespace db {
class DataControl;
}

// The equipment list form: the reference instruments of the calibration,
// editable in its grid, shown before every calibration.
class Equipment : public QDialog {
    Q_OBJECT
public:
    explicit Equipment(const std::filesystem::path& calibrationDatabase, QWidget* parent = nullptr);
    ~Equipment() override;

    QTableView* grid() const { return DBGrid1_; }

private:
    db::DataControl* Data1_ = nullptr;
    QTableView* DBGrid1_ = nullptr;
};

} // namespace harlo
