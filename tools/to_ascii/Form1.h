#pragma once

#include "ConverterModel.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace harlo {

// The converter's window: two buttons to pick and convert a data file, the
// "Included Voltage" box, the exit button and the progress label. The
// controls carry the names the design gives them.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(ReplayLibrary& library, QWidget* parent = nullptr);

    ConverterModel& model() { return model_; }

private:
    void selectFile();
    void showModel();

    ConverterModel model_;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QCheckBox* chkIncludeV;
    QLabel* Label1;
};

} // namespace harlo
