#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace harlo {

// The About box: name, version and description of the program and the
// picture of its edition.
class frmAbout final : public QDialog {
    Q_OBJECT
public:
    frmAbout(const std::string& helpFileName, QWidget* owner);

    QLabel* lblTitle() const { return title_; }
    QLabel* lblVersion() const { return version_; }
    QLabel* lblDescription() const { return description_; }
    QLabel* Image1() const { return image_; }

private:
    void StartSysInfo();

    QLabel* title_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* image_ = nullptr;
};

} // namespace harlo
