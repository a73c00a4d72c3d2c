#pragma once

#include "TestNumberWindow.h"

#include <QIcon>
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace harlo {

// "Initialize Test Number": a small window, not modal, in which the operator
// of a new installation gives the highest test number so far. While it is
// open the test window takes no input; it is a dialog of the main window,
// which a window manager keeps in front of it.
class frmTestNumber final : public QWidget {
    Q_OBJECT
public:
    // setTestWindowEnabled enables or disables the test window of the test
    // being prepared; oemIcon, when given, is the window's icon (the OEM
    // edition's picture).
    frmTestNumber(TestNumberWindow& model, std::function<void(bool)> setTestWindowEnabled,
                  const QIcon& oemIcon = QIcon(), QWidget* parent = nullptr);

    // Opening by "Ini": the question for the highest number with the
    // highest data file number proposed, the test window disabled, this
    // window placed below right of the screen's top left and shown.
    void openForIni(int32_t highestDataFileNumber);

    QGroupBox* testLabelFrame = nullptr;
    QLabel* testLabel = nullptr;
    QLabel* testLabel1 = nullptr;
    QLineEdit* numBox = nullptr;
    QPushButton* setTestNumber = nullptr;

private:
    void setTestNumberClicked();

    TestNumberWindow& model_;
    std::function<void(bool)> setTestWindowEnabled_;
};

} // namespace harlo
