#pragma once

#include "ReportWindowModel.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace harlo {

// "Report Generation": the small window, above every other, in which a
// test becomes a report. It shows its model and forwards the clicks; the
// window deletes itself when it closes.
class frmReport final : public QWidget {
    Q_OBJECT
public:
    frmReport(AppState& app, MenuModel& menus, ReportSteps& steps, ProcessLauncher& launcher,
              int32_t testNumber, ReportTestWindow& testWindow, QWidget* parent = nullptr);

    // Shows the window and generates the report in it.
    void GeneratReport();

    ReportWindowModel& model() { return model_; }
    QLabel* lblWait() const { return lblWait_; }
    QPushButton* cmdViewMS() const { return cmdViewMS_; }
    QPushButton* cmdViewOO() const { return cmdViewOO_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showIcon(std::string_view helpFileName);
    void reshow();

    ReportWindowModel model_;
    QLabel* lblWait_ = nullptr;
    QPushButton* cmdViewMS_ = nullptr;
    QPushButton* cmdViewOO_ = nullptr;
};

} // namespace harlo
