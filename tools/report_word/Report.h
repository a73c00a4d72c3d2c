#pragma once

#include "ReportWordModel.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace harlo {

// The Word report program's window: a button to choose a report input file,
// one to make its document, the status label and the exit countdown's
// timer. The controls carry the names the design gives them.
class Report : public QWidget {
    Q_OBJECT
public:
    explicit Report(QWidget* parent = nullptr);

    ReportWordModel& model() { return model_; }

private:
    void selectFile();
    void showModel();

    ReportWordModel model_;
    QPushButton* Command1;
    QPushButton* Command2;
    QLabel* Label1;
    QTimer* Timer1;
};

} // namespace harlo
